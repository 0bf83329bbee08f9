#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "panels/macd/insights/macd_legend_entries.h"

namespace vantorel {

class AppLocalizations;

// One legend entry: its marker, a gap of 4 and the text (at most two lines, cut with an
// ellipsis), no wider than it needs.
class MacdLegendItem final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdLegendItem)
public:
    explicit MacdLegendItem(MacdLegendEntry entry, QWidget *parent = nullptr);

    const MacdLegendEntry &entry() const { return m_entry; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    QString shownText(int width, int *lines = nullptr) const;

    MacdLegendEntry m_entry;
};

// A legend's entries 10 apart: wrapped onto rows 4 apart, or in one row that scrolls sideways.
class MacdLegend final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdLegend)
public:
    MacdLegend(const QList<MacdLegendEntry> &entries, bool oneRow, QWidget *parent = nullptr);

    QList<MacdLegendItem *> items() const { return m_items; }
    bool hasHeightForWidth() const override { return !m_oneRow; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int arrange(int width, bool apply) const;

    QList<MacdLegendItem *> m_items;
    bool m_oneRow = false;
    int m_height = 0;
};

// The MACD view's legend (oneRow in landscape full screen) and the direction legend of the
// Market Breadth and Signal Timeline views, in the rise and fall colours of this moment.
QWidget *macdEventLegend(const QStringList &profileKeys, const AppLocalizations &language, bool oneRow,
                         QWidget *parent = nullptr);
QWidget *macdDirectionLegend(const AppLocalizations &language, QWidget *parent = nullptr);

} // namespace vantorel
