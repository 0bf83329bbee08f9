/*
 * Builds the registry answer from the order of the symbols, the clock and the caller's outcome
 * lookup, with no stored state and no random source. For each symbol and horizon the lookup
 * decides whether the model is promising or drifting, and arithmetic on the two indexes fills in
 * the rest. The finished horizon object is then read back for the totals, the events and the
 * quality of the active version, so these agree with the horizon. Because the indexes drive the
 * values, reordering the symbols changes what a symbol shows.
 */
#include "backend/forecast_registry.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include "backend/admin_times.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The position in this array is the horizonIndex used below, so inserting a horizon shifts the
// variant, quality and drift of those after it.
constexpr int kHorizons[] = {30, 60, 240};
constexpr qint64 kHourSeconds = 3600;
constexpr qint64 kVersionEverySeconds = 7 * 24 * kHourSeconds;

const QStringList kVariants{u"boosted_stumps"_s, u"context_boost"_s,  u"market_boost"_s, u"flow_boost"_s,
                            u"derivatives_boost"_s, u"pooled_linear"_s, u"linear"_s};
const QStringList kInputs{u"btc_return_1h"_s, u"funding_rate"_s, u"open_interest_change"_s, u"taker_buy_ratio"_s};

// Twelve hex digits, fixed by the symbol and the version's age.
QString versionOf(const QString &symbol, int age)
{
    // The clock is not part of the seed, so a version keeps its identifier while its training time
    // moves along with now. Age 0 of BTCUSDT hashes "BTCUSDT#0".
    const QByteArray seed = (symbol + u'#' + QString::number(age)).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(12));
}

// A symbol's weekly training slot: versions are a week apart, the newest within the last week.
qint64 trainedAtSeconds(qint64 nowSeconds, int symbolIndex, int age)
{
    // The newest training lies 4 to 24 hours back in steps of 4: index 0 gives 4 hours, index 5
    // gives 24, and index 6 starts again at 4.
    const qint64 newest = nowSeconds - (symbolIndex % 6 + 1) * 4 * kHourSeconds;
    return newest - age * kVersionEverySeconds;
}

QString qualityOf(const RegistryOutcome &outcome, int symbolIndex, int horizonIndex)
{
    // A promising outcome wins over the index pattern, which only spreads the two weaker
    // qualities. Symbol 1 at horizon index 0 has the odd sum 1 and gets INSUFFICIENT_EVIDENCE.
    if (outcome.promising)
        return u"PROMISING"_s;
    return (symbolIndex + horizonIndex) % 2 == 0 ? u"NO_EDGE"_s : u"INSUFFICIENT_EVIDENCE"_s;
}

QJsonObject horizonOf(const QString &symbol, int symbolIndex, int horizonIndex, const RegistryOutcome &outcome,
                      const QString &olderVersion)
{
    const int minutes = kHorizons[horizonIndex];
    const QString quality = qualityOf(outcome, symbolIndex, horizonIndex);
    const bool promising = quality == u"PROMISING";
    // A digit from 0 to 9 that varies the scores. Symbol 1 at horizon index 2 gives (7 + 6) % 10 =
    // 3, so its Brier skill is 0.015 when promising and -0.007 when not.
    const int spread = (symbolIndex * 7 + horizonIndex * 3) % 10;
    QJsonObject horizon{
        {u"horizon_minutes"_s, minutes},
        {u"variant"_s, kVariants[(symbolIndex + horizonIndex) % kVariants.size()]},
        {u"quality"_s, quality},
        // Positive skill only where the evidence is promising.
        {u"brier_skill"_s, promising ? 0.012 + spread * 0.001 : -0.004 - spread * 0.001},
        {u"mae_skill"_s, promising ? 0.018 + spread * 0.0015 : -0.002 - spread * 0.0005},
        {u"train_effective_n"_s, 900 + spread * 37},
        {u"calibration_effective_n"_s, 180 + spread * 9},
        {u"held_out_n"_s, promising ? 240 + spread * 11 : 60 + spread * 5},
    };
    QJsonArray inputs;
    // Index sums divisible by 3 leave the list empty. Otherwise the first sum % 4 + 1 inputs are
    // taken: sum 2 gives three of them, sum 4 gives one.
    if ((symbolIndex + horizonIndex) % 3 != 0) {
        for (int i = 0; i <= (symbolIndex + horizonIndex) % kInputs.size(); ++i)
            inputs.append(kInputs[i]);
    }
    horizon.insert(u"inputs"_s, inputs);
    if (quality == u"NO_EDGE")
        horizon.insert(u"failures"_s, QJsonArray{u"HELDOUT_BRIER_SKILL"_s, u"FOLD_STABILITY"_s});
    else
        horizon.insert(u"failures"_s, QJsonArray());
    horizon.insert(u"advantage_established"_s, promising);

    QString drift = u"OK"_s;
    QJsonArray drifted;
    // The caller's warning overrides the index pattern, even for a promising horizon. A promising
    // horizon without a warning stays at OK.
    if (outcome.driftWarning) {
        drift = u"INPUT_DRIFT"_s;
        drifted = QJsonArray{u"funding_rate"_s, u"open_interest_change"_s, u"taker_buy_ratio"_s};
    } else if (!promising) {
        // The null last entry makes the status member disappear for index sums such as 3 and 7,
        // while drifted_features is still sent as an empty list.
        static const QString others[] = {u"OK"_s, u"INPUT_SHIFT"_s, u"INSUFFICIENT_DATA"_s, QString()};
        drift = others[(symbolIndex + horizonIndex) % 4];
        if (drift == u"INPUT_SHIFT")
            drifted = QJsonArray{kInputs[symbolIndex % kInputs.size()]};
    }
    if (!drift.isEmpty()) // an empty code: not examined yet
        horizon.insert(u"drift_status"_s, drift);
    horizon.insert(u"drifted_features"_s, drifted);
    // Applies to symbols 1, 5, 9 and so on. The value is the age 1 identifier, so it matches the
    // second entry of the symbol's versions.
    if (!promising && symbolIndex % 4 == 1)
        horizon.insert(u"retained_from"_s, olderVersion);
    Q_UNUSED(symbol)
    return horizon;
}
} // namespace

QJsonObject forecastRegistryAnswer(const QStringList &symbols, qint64 nowMs, const QTimeZone &zone,
                                   const RegistryOutcomeOf &outcomeOf)
{
    const qint64 nowSeconds = nowMs / 1000;
    QJsonArray data;
    int promisingCount = 0;
    int driftCount = 0;
    int horizonCount = 0;
    for (int s = 0; s < symbols.size(); ++s) {
        const QString &symbol = symbols[s];
        QJsonArray horizons;
        QJsonArray events;
        QJsonObject activeQuality;
        for (int h = 0; h < int(std::size(kHorizons)); ++h) {
            const int minutes = kHorizons[h];
            const RegistryOutcome outcome = outcomeOf(symbol, minutes);
            const QJsonObject horizon = horizonOf(symbol, s, h, outcome, versionOf(symbol, 1));
            const QString quality = horizon.value(u"quality"_s).toString();
            const QString drift = horizon.value(u"drift_status"_s).toString();
            ++horizonCount;
            promisingCount += quality == u"PROMISING" ? 1 : 0;
            // INPUT_SHIFT is left out on purpose of the count and the events. A missing status
            // reads as an empty string and does not count either.
            const bool drifting = drift == u"INPUT_DRIFT" || drift == u"PERFORMANCE_DRIFT";
            driftCount += drifting ? 1 : 0;
            activeQuality.insert(QString::number(minutes), quality);
            horizons.append(horizon);
            const qint64 trained = trainedAtSeconds(nowSeconds, s, 0);
            if (quality == u"PROMISING")
                events.append(QJsonObject{{u"created_at"_s, timeIn(trained + 600, zone)},
                                          {u"horizon_minutes"_s, minutes},
                                          {u"event_type"_s, u"PROMISING_GAINED"_s}});
            if (drifting)
                events.append(QJsonObject{{u"created_at"_s, timeIn(trained + 6 * kHourSeconds, zone)},
                                          {u"horizon_minutes"_s, minutes},
                                          {u"event_type"_s, u"DRIFT_DETECTED"_s}});
        }
        QJsonArray versions;
        for (int age = 0; age < 3; ++age) {
            // Only the active version repeats the qualities computed above. For the older ones
            // each horizon is overwritten with one fixed quality, NO_EDGE at age 1 and
            // INSUFFICIENT_EVIDENCE at age 2.
            QJsonObject quality = activeQuality;
            if (age > 0) {
                for (const int minutes : kHorizons)
                    quality.insert(QString::number(minutes), age == 1 ? u"NO_EDGE"_s : u"INSUFFICIENT_EVIDENCE"_s);
            }
            versions.append(QJsonObject{{u"version"_s, versionOf(symbol, age)},
                                        {u"trained_at"_s, timeIn(trainedAtSeconds(nowSeconds, s, age), zone)},
                                        {u"active"_s, age == 0},
                                        {u"quality"_s, quality}});
        }
        data.append(QJsonObject{{u"symbol"_s, symbol},
                                {u"active_version"_s, versionOf(symbol, 0)},
                                {u"trained_at"_s, timeIn(trainedAtSeconds(nowSeconds, s, 0), zone)},
                                {u"horizons"_s, horizons},
                                {u"versions"_s, versions},
                                {u"events"_s, events}});
    }
    return {{u"data"_s, data},
            {u"counts"_s,
             QJsonObject{{u"promising"_s, promisingCount}, {u"drift"_s, driftCount}, {u"horizons"_s, horizonCount}}}};
}

} // namespace vantorel::standin
