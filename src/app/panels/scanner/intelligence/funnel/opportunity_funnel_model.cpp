/*
 * Turns the backend's funnel JSON into the stages, labels, colours and chip texts of the funnel
 * cards, and holds the layout numbers for them. One table fixes the stages' order, their JSON key
 * prefixes and their colours, and funnelStages walks it to join two sources: event counts from the
 * filtered funnel and coin counts from the per-symbol one. openFunnelStageInSummary goes the other
 * way, writing a stage into the shared scanner state as a filter, then loading and saving.
 */
#include "panels/scanner/intelligence/funnel/opportunity_funnel_model.h"

#include "foundation/settings/market_colors.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
struct StageSpec
{
    const char16_t *stage;
    const char16_t *prefix; // of "<prefix>_long_count" and "<prefix>_short_count"
    QRgb color;
};

// The order here is the order of the cards. The colours carry no alpha byte, and need none: QColor
// ignores it when built from a QRgb and is opaque.
constexpr StageSpec kStages[] = {
    {u"EARLY", u"early", 0x38BDF8}, {u"WATCH", u"watch", 0xF59E0B},         {u"BREAKOUT", u"breakout", 0x8B5CF6},
    {u"CONFIRMED", u"confirmed", 0x06B6D4}, {u"FAILED", u"failed", 0xF97316},
};

const StageSpec *specOf(const QString &stage)
{
    for (const StageSpec &spec : kStages) {
        if (stage == QStringView(spec.stage))
            return &spec;
    }
    return nullptr;
}

qint64 countOf(const QJsonObject &counts, const QString &key)
{
    return asIntOrZero(QVariant(counts.value(key)));
}

// Takes a JSON number or a number written as text; null, a missing key or any other type gives no
// value, which the chip tells apart from 0.
std::optional<double> numberOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return readDoubleText(value.toString());
    return std::nullopt;
}
} // namespace

QList<FunnelStage> funnelStages(const LeaderFilters &filters, const std::optional<QJsonObject> &data)
{
    const QJsonObject counts = funnelForFilter(filters, data);
    // Without data, or when the key isn't an object, this is empty and every stage counts 0 coins.
    const QJsonObject bySymbol = data ? data->value(u"funnel_by_symbol").toObject() : QJsonObject();
    QList<FunnelStage> stages;
    for (const StageSpec &spec : kStages) {
        const QString prefix = QString::fromUtf16(spec.prefix);
        const QString longKey = prefix + u"_long_count"_s;
        const QString shortKey = prefix + u"_short_count"_s;
        FunnelStage stage{.stage = QString::fromUtf16(spec.stage),
                          .longCount = countOf(counts, longKey),
                          .shortCount = countOf(counts, shortKey)};
        for (auto entry = bySymbol.begin(); entry != bySymbol.end(); ++entry) {
            // With a coin chosen only its own entry is looked at, so symbols can then be 0 or 1 at
            // most.
            if (filters.rotationSymbolFilter != u"ALL" && entry.key() != filters.rotationSymbolFilter)
                continue;
            if (!entry.value().isObject())
                continue;
            const QJsonObject coin = entry.value().toObject();
            // Counts coins and not events: one with 3 long and 2 short events adds 1.
            if (countOf(coin, longKey) + countOf(coin, shortKey) > 0)
                ++stage.symbols;
        }
        stages.append(stage);
    }
    return stages;
}

QString funnelStageLabel(const QString &stage)
{
    const AppLocalizations &language = AppLocalizations::current();
    if (stage == u"EARLY")
        return language.pick(u"Early warnings", u"Amaran awal", u"早期预警", u"早期預警");
    if (stage == u"WATCH")
        return language.pick(u"Breakout watch", u"Pemerhatian penembusan", u"突破观察", u"突破觀察");
    if (stage == u"BREAKOUT")
        return language.pick(u"Breakouts", u"Penembusan", u"突破信号", u"突破訊號");
    if (stage == u"CONFIRMED")
        return language.pick(u"Confirmed breakout", u"Penembusan disahkan", u"突破已确认", u"突破已確認");
    if (stage == u"FAILED")
        return language.pick(u"Failed breakouts", u"Penembusan gagal", u"失败突破", u"失敗突破");
    // An unknown stage is shown under its raw name.
    return stage;
}

QColor funnelStageColor(const QString &stage)
{
    const StageSpec *spec = specOf(stage);
    return spec ? QColor(spec->color) : QColor(0x94A3B8);
}

QString funnelFollowThroughChip(const QJsonObject &funnel, int minutes)
{
    // For 15 minutes this reads "follow_through_15m". A missing window becomes an empty object, so
    // both numbers are absent and the chip reads "15m  —".
    const QJsonObject window = funnel.value(u"follow_through_"_s + QString::number(minutes) + u'm').toObject();
    const std::optional<double> rate = numberOf(window.value(u"success_rate"));
    const std::optional<double> mean = numberOf(window.value(u"average_return_pct"));
    QString text = QString::number(minutes) + u"m  "_s + (rate ? formatFixed(*rate, 0) + u'%' : u"—"_s);
    if (mean)
        text += u"  "_s + formatFixed(*mean, 2) + u'%';
    return text;
}

QColor funnelPerformanceColor()
{
    return MarketColors().risingColor(QColor(0x14B8A6), QColor(0xEF4444));
}

int funnelColumns(double width)
{
    if (width >= 1100)
        return 3;
    if (width >= 700)
        return 2;
    return 1;
}

double funnelTileHeight(QSizeF screen, double width)
{
    // The width picks the base height, and the screen size only the scale applied to it.
    return wideLayoutScale(screen, width >= 600 ? 184 : 168);
}

void openFunnelStageInSummary(ScannerIntelligenceState &state, const QString &stage)
{
    // The whole filter is set before the request, so the load is made for the tapped stage.
    // Resetting direction, confidence and limit keeps earlier narrow settings from hiding rows
    // that the card has counted.
    state.update([&stage](ScannerIntelligenceFields &fields) {
        fields.event = stage;
        fields.direction = u"ALL"_s;
        fields.minimumConfidence = 0;
        fields.leaderLimit = 9999;
        fields.view = IntelligenceView::Leaders;
    });
    // A QCoro task starts at once and runs on after its Task object is gone, so the load outlives
    // this function and the preferences are saved without waiting for it.
    QCoro::Task<> load = state.requestScannerIntelligence(false);
    state.saveScannerIntelligencePreferences();
}

} // namespace vantorel
