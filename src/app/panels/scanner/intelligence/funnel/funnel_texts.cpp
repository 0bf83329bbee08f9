/*
 * Holds the funnel's labels in English, Malay, Simplified and Traditional Chinese; the current
 * language is looked up on each call, so a text already fetched doesn't follow a language change.
 */
#include "panels/scanner/intelligence/funnel/funnel_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::funnelText {
namespace {
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString symbols() { return pick(u"Symbols", u"Simbol", u"交易标的", u"交易標的"); }
QString events() { return pick(u"Events", u"Peristiwa", u"事件", u"事件"); }
QString performanceTitle()
{
    return pick(u"Post-breakout performance", u"Prestasi selepas penembusan", u"突破后表现", u"突破後表現");
}

} // namespace vantorel::funnelText
