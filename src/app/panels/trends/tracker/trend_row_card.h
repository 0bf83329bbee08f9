#pragma once

#include <functional>

#include <QWidget>
#include <QJsonObject>

#include "panels/trends/tracker/trend_sparkline.h"

class QLabel;

namespace vantorel {

class AppChip;
class AppLocalizations;

// What a row card needs of the panel.
struct TrendRowContext
{
    int windowHours = 6;
    bool compact = false;
    std::function<void(const QString &symbol)> openSymbol;   // the coin's trend lanes
    std::function<void(const QString &symbol)> openTimeline; // its lifecycle history
    TrendSparkline::Hooks sparkline;
};

// The coin's lifecycle chip; a tap opens its timeline.
AppChip *lifecycleHistoryChip(const QString &lifecycle, const AppLocalizations &language, const QString &symbol,
                              std::function<void(const QString &)> open, QWidget *parent = nullptr);

// One coin of the Coins view: symbol, lifecycle and status, score, hint, sparkline, metrics.
class TrendRowCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendRowCard)
public:
    TrendRowCard(const QJsonObject &row, const TrendRowContext &context, QWidget *parent = nullptr);

    const QJsonObject &row() const { return m_row; }
    QString symbol() const { return m_symbol; }
    TrendSparkline *sparkline() const { return m_sparkline; }
    const QList<QJsonObject> &readings() const { return m_readings; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QJsonObject m_row;
    QString m_symbol;
    QList<QJsonObject> m_readings;
    TrendSparkline *m_sparkline = nullptr;
};

} // namespace vantorel
