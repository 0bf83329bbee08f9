#pragma once

#include <functional>

#include <QWidget>

#include "panels/scanner/intelligence/freshness/data_freshness.h"

class QLabel;
class QPushButton;

namespace vantorel {

class BusyIndicator;
class LineClampLabel;
class PanelMetaChip;

// The 16 px mark at the start of the line: a failed load, stale data, or fresh data.
class FreshnessMark final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FreshnessMark)
public:
    enum class Kind { Fresh, Stale, Failed };

    explicit FreshnessMark(QWidget *parent = nullptr);
    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    QColor color() const;
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind = Kind::Fresh;
};

// A thin bar filled to the history's roll-up progress.
class RollupProgressBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RollupProgressBar)
public:
    explicit RollupProgressBar(QWidget *parent = nullptr);
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};

// How old the answer on screen is, when it was refreshed, whether a refresh runs, and after a
// failed load the failure with Retry; under it the roll-up progress while the backend builds.
class DataFreshnessLine final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataFreshnessLine)
public:
    explicit DataFreshnessLine(std::function<void()> retry, QWidget *parent = nullptr);

    void setModel(const DataFreshness &freshness, bool refreshing, bool loading);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeClock();

    std::function<void()> m_retry;
    FreshnessMark *m_mark;
    LineClampLabel *m_text;
    QLabel *m_clock;
    PanelMetaChip *m_refreshed;
    BusyIndicator *m_spinner;
    QPushButton *m_retryButton;
    RollupProgressBar *m_progress;
    QString m_modelKey;
};

} // namespace vantorel
