/*
 * Holds the panel's decisions that need no widget: plain functions that turn state and the JSON
 * answer into texts, menu entries, a layout choice and typed lists.
 */
#include "panels/macd/insights/screen/macd_screen_rules.h"

#include "panels/evidence/window_choices.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString macdFilterSummary(const QString &symbol, const QString &timeframe, int windowHours)
{
    return symbol + u" · "_s + timeframe + u" · "_s + QString::number(windowHours) + u'h';
}

bool macdUsesScrollLayout(std::optional<double> height, bool fullScreen, double windowWidth)
{
    // An unknown height never scrolls, not even in a narrow window. With a known height, 639
    // scrolls and 640 does not, unless the panel is a card in a window narrower than 600.
    if (!height)
        return false;
    return *height < 640 || (!fullScreen && windowWidth < 600);
}

std::optional<QString> macdShownTimeframe(const QString &timeframe, const QStringList &available)
{
    return available.contains(timeframe) ? std::optional(timeframe) : std::nullopt;
}

QList<SelectorOption> macdTimeframeMenu(const AppLocalizations &language, const QStringList &timeframes,
                                        int windowHours)
{
    QList<SelectorOption> out;
    for (const QuickPickOption &choice : timeframeChoicesForWindow(language, timeframes, windowHours))
        out.append(SelectorOption{.value = choice.value,
                                  .label = choice.label,
                                  .enabled = choice.enabled,
                                  .key = u"signal-history-timeframe:"_s + choice.value});
    return out;
}

MacdAnswerLists macdAnswerListsOf(const QJsonObject &answer)
{
    MacdAnswerLists out;
    out.samples = macdRowsOf(answer);
    out.symbols = macdTextListOf(answer.value(u"available_symbols"_s));
    out.profiles = macdTextListOf(answer.value(u"profiles"_s));
    out.timeframes = sortTimeframes(macdTextListOf(answer.value(u"available_timeframes"_s)));
    // A missing or null value leaves lastUpdated unset, so callers can tell "no time given" from a
    // text. The timeframes above are sorted here, so the menus built from these lists need no
    // sorting of their own.
    const QJsonValue updated = answer.value(u"last_updated"_s);
    if (!updated.isUndefined() && !updated.isNull())
        out.lastUpdated = textOrEmpty(updated);
    return out;
}

} // namespace vantorel
