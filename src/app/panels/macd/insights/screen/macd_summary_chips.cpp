/*
 * Builds a wrapping row of four chips in the constructor, taking texts and tooltips from the
 * summary helpers and tones from the market colours or the theme. The widget has no way to take a
 * new summary, so changed values or another language need a new instance. Its own copy of the
 * summary serves the agreement chip, whose tap opens the direction details later.
 */
#include "panels/macd/insights/screen/macd_summary_chips.h"

#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "panels/macd/insights/macd_insight_labels.h"
#include "panels/macd/insights/screen/direction_details_dialog.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
Glyph agreementGlyph(MacdDirectionBias bias)
{
    switch (bias) {
    case MacdDirectionBias::bullish:
        return Glyph::TrendingUp;
    case MacdDirectionBias::bearish:
        return Glyph::TrendingDown;
    case MacdDirectionBias::neutral:
        return Glyph::CheckCircleOutline;
    case MacdDirectionBias::mixed:
        break;
    }
    // Reached by a mixed bias and by a value outside the enumerators.
    return Glyph::CompareArrows;
}

AppChip *chip(const QString &key, const QString &label, const QColor &tone, Glyph icon, const QString &tooltip,
              QWidget *parent)
{
    auto *c = new AppChip(label, tone, parent);
    c->setObjectName(key);
    c->setChipSize(AppChipSize::Regular);
    // The icon is drawn in the chip's own tone, so the colour chosen by the caller carries through
    // both.
    c->setLeadingIcon(glyphIcon(icon, tone));
    c->setToolTip(tooltip);
    return c;
}
} // namespace

MacdSummaryChips::MacdSummaryChips(const MacdSignalSummary &summary, QWidget *parent)
    : QWidget(parent)
    , m_summary(summary)
{
    setObjectName(u"macd-summary-chips"_s);
    const AppLocalizations &l = AppLocalizations::current();
    const MarketColors colors;
    auto *wrap = new WrapRowLayout(this, 8, 6);
    wrap->setContentsMargins(12, 0, 12, 8);
    const QString strength = macdStrengthChipText(summary, l);
    m_strength = chip(u"macd-summary-strength"_s, strength, macdStrengthColor(summary.strength.total, colors),
                      Glyph::InsightsOutlined, macdStrengthTooltip(summary.strength, l), this);
    const QString stability = macdStabilityChipText(summary.stability, l);
    // One text serves as label and tooltip. The noisy flag picks colour and icon together, so a
    // warning icon goes with orange.
    m_stability = chip(u"macd-summary-stability"_s, stability,
                       summary.stability.noisy ? QColor(0xFF, 0x98, 0x00)
                                               : colors.risingColor(QColor(0x00, 0x96, 0x88), QColor(0xF4, 0x43, 0x36)),
                       summary.stability.noisy ? Glyph::WarningAmber : Glyph::ShieldOutlined, stability, this);
    const QString momentum = macdMomentumChipText(summary, l);
    m_momentum = chip(u"macd-summary-momentum"_s, momentum, appliedTheme().primary, Glyph::QueryStats, momentum, this);
    const QColor agreementColour = macdBiasColor(summary.agreement.bias, colors);
    m_agreement = chip(u"macd-summary-agreement"_s, macdAgreementChipText(summary.agreement, l), agreementColour,
                       agreementGlyph(summary.agreement.bias), macdAgreementTooltip(summary, l), this);
    m_agreement->setTrailingIcon(glyphIcon(Glyph::HelpOutline, agreementColour));
    // The tap comes after the constructor has returned, when its summary argument may be gone, so
    // the lambda reads the member copy.
    m_agreement->setOnTap([this] { openDirectionDetails(m_summary, this); });
    // The order in this list is the order in which the chips enter the row.
    for (AppChip *c : {m_strength, m_stability, m_momentum, m_agreement})
        wrap->addWidget(c);
}

} // namespace vantorel
