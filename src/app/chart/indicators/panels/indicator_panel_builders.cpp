#include "chart/indicators/panels/panel_build_inputs.h"

using namespace Qt::StringLiterals;

namespace vantorel {

std::optional<IndicatorPanelChart> describeIndicatorPanel(const QString &id, const PanelBuildInputs &in)
{
    if (!in.cache || !in.rows || in.count < 1)
        return std::nullopt;
    using Builder = IndicatorPanelChart (*)(const PanelBuildInputs &);
    static const QHash<QString, Builder> builders{
        {u"volume"_s, &describeVolumePanel}, {u"macd"_s, &describeMacdPanel}, {u"ao"_s, &describeAoPanel},
        {u"rsi"_s, &describeRsiPanel},       {u"kdj"_s, &describeKdjPanel},   {u"brar"_s, &describeBrarPanel},
        {u"obv"_s, &describeObvPanel},       {u"dmi"_s, &describeDmiPanel},   {u"stochrsi"_s, &describeStochRsiPanel},
    };
    const auto found = builders.constFind(id);
    if (found == builders.cend())
        return std::nullopt;
    return (*found)(in);
}

} // namespace vantorel
