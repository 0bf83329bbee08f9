/*
 * Maps an indicator id to the function that describes its panel. hasIndicatorPanel and
 * describeIndicatorPanel consult the same table, so an id that passes the first test also has a
 * function to call in the second. A panel is produced on request from the inputs alone, and
 * nothing but the table is kept between calls.
 */
#include "chart/indicators/panels/panel_build_inputs.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

using Builder = IndicatorPanelChart (*)(const PanelBuildInputs &);

const QHash<QString, Builder> &builders()
{
    // Built on the first call and then shared. Ids are matched exactly, including case, as in
    // "tradeCount".
    static const QHash<QString, Builder> byId{
        {u"volume"_s, &describeVolumePanel}, {u"macd"_s, &describeMacdPanel}, {u"ao"_s, &describeAoPanel},
        {u"rsi"_s, &describeRsiPanel},       {u"kdj"_s, &describeKdjPanel},   {u"brar"_s, &describeBrarPanel},
        {u"obv"_s, &describeObvPanel},       {u"dmi"_s, &describeDmiPanel},   {u"stochrsi"_s, &describeStochRsiPanel},
        {u"tradeCount"_s, &describeTradeCountPanel}, {u"takerFlow"_s, &describeTakerFlowPanel},
        {u"largeTrades"_s, &describeLargeTradesPanel}, {u"liquidations"_s, &describeLiquidationsPanel},
        {u"basis"_s, &describeBasisPanel},   {u"lsr"_s, &describeLongShortRatioPanel},
        {u"fr"_s, &describeFundingRatePanel}, {u"oi"_s, &describeOpenInterestPanel},
    };
    return byId;
}

} // namespace

QString PanelBuildInputs::timestamp(int i) const
{
    if (timestampAt)
        return timestampAt(i);
    if (!rows || i < 0 || i >= rows->size())
        return {};
    return rows->at(i).value(u"timestamp"_s).toString();
}

bool hasIndicatorPanel(const QString &id)
{
    return builders().contains(id);
}

std::optional<IndicatorPanelChart> describeIndicatorPanel(const QString &id, const PanelBuildInputs &in)
{
    // Builders dereference cache and rows without testing them, so this check has to precede the
    // call.
    if (!in.cache || !in.rows || in.count < 1)
        return std::nullopt;
    const auto found = builders().constFind(id);
    if (found == builders().cend())
        return std::nullopt;
    return (*found)(in);
}

} // namespace vantorel
