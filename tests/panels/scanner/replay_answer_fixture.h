/*
 * Builds a fixed JSON answer in memory, so a test can work out each reading from its row number. A
 * loop writes the rows; the episode, the summary and the trade are then added around them. They
 * agree by hand-picked numbers: measured rows name episode 7, the key under
 * follow_through_episodes, so change both together.
 */
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

namespace vantorel::test {

// A replay answer of `count` readings of one coin, 5 minutes apart from 14:00 UTC on 31 January
// 2025: a rising price with its levels, a WATCH then a CONFIRMED run, an "id" on every row but
// the first, the confirmed rows' follow-through (the first of them LEFT_CENSORED) and one trade.
inline QJsonObject replayAnswer(int count, const QString &symbol = QStringLiteral("BTCUSDT"))
{
    // The start is in UTC, so the ISO texts do not depend on the machine's time zone. Row 120
    // falls 10 hours on, at 00:00 on 1 February, so longer answers cross into a new month.
    const QDateTime start(QDate(2025, 1, 31), QTime(14, 0), QTimeZone::utc());
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        // The score stays within 40 to 99 but does not rise steadily: row 8 gives 40 + 56 = 96,
        // row 9 gives 40 + 63 % 60 = 43.
        QJsonObject row{{QStringLiteral("timestamp"), start.addSecs(qint64(i) * 300).toString(Qt::ISODate)},
                        {QStringLiteral("price"), 100.0 + i},
                        {QStringLiteral("support_level"), 95.0 + i},
                        {QStringLiteral("resistance_level"), 110.0 + i},
                        {QStringLiteral("confidence_score"), 40 + (i * 7) % 60},
                        {QStringLiteral("ema_tag"), QStringLiteral("BULLISH")}};
        if (i > 0)
            row.insert(QStringLiteral("id"), 1000 + i);
        // With count 12, rows 4 and 5 are WATCH and rows 6 to 11 CONFIRMED; with count 3 both
        // bounds are 1 and no row is WATCH.
        if (i >= count / 3 && i < count / 2)
            row.insert(QStringLiteral("breakout_status"), QStringLiteral("WATCH"));
        if (i >= count / 2) {
            row.insert(QStringLiteral("breakout_status"), QStringLiteral("CONFIRMED"));
            row.insert(QStringLiteral("breakout_direction"), QStringLiteral("LONG"));
            // The row at count / 2 carries no episode_id, so count must be at least 3 before a row
            // points at episode 7.
            row.insert(QStringLiteral("follow_through"),
                       i == count / 2 ? QJsonObject{{QStringLiteral("status"), QStringLiteral("LEFT_CENSORED")}}
                                      : QJsonObject{{QStringLiteral("status"), QStringLiteral("MEASURED")},
                                                    {QStringLiteral("episode_id"), 7}});
        }
        rows.append(row);
    }
    const QJsonObject window{{QStringLiteral("minutes"), 60},   {QStringLiteral("status"), QStringLiteral("CONTINUED")},
                             {QStringLiteral("mature"), true}, {QStringLiteral("directional_return_pct"), 1.5}};
    const QJsonObject episode{{QStringLiteral("direction"), QStringLiteral("LONG")},
                              {QStringLiteral("confirmed_at_ms"), double(start.toMSecsSinceEpoch())},
                              {QStringLiteral("windows"), QJsonArray{window}}};
    const QJsonObject summary{{QStringLiteral("windows"),
                               QJsonArray{QJsonObject{{QStringLiteral("direction"), QStringLiteral("LONG")},
                                                      {QStringLiteral("minutes"), 60},
                                                      {QStringLiteral("continuation_rate"), 0.5625}}}}};
    // The trade enters 600 s after the start at 102.0, the time and price of row 2.
    return QJsonObject{
        {QStringLiteral("view"), QStringLiteral("replay")},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("timeframe"), QStringLiteral("5m")},
        {QStringLiteral("replay"), rows},
        {QStringLiteral("trade_outcomes"),
         QJsonArray{QJsonObject{{QStringLiteral("entry_time"), start.addSecs(600).toString(Qt::ISODate)},
                                {QStringLiteral("entry_price"), 102.0},
                                {QStringLiteral("direction"), QStringLiteral("LONG")}}}},
        {QStringLiteral("follow_through_episodes"), QJsonObject{{QStringLiteral("7"), episode}}},
        {QStringLiteral("follow_through_summary"), summary},
    };
}

} // namespace vantorel::test
