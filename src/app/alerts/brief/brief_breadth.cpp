/*
 * Turns the heatmap rows of one timeframe into counts of bullish, bearish and neutral readings,
 * and those counts into a lean and a sentence. classifyBriefLean and briefSentenceOf judge the
 * same counts separately, by different rules. The sentence is first a template whose counts are
 * named slots between NUL characters; placeholderSpans cuts it into text and slots, and
 * fillPlaceholders puts in the values from countValues.
 */
#include "alerts/brief/brief_breadth.h"

#include <QJsonArray>

#include "alerts/stringify_value.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A NUL on each side marks the name as a slot. Since placeholderSpans splits on that character, no
// other text in a template, the timeframe included, may contain it.
QString slot(QStringView name)
{
    return QChar(0) + name.toString() + QChar(0);
}
} // namespace

HeatmapCounts countHeatmapSides(const std::optional<QJsonObject> &marketPulse, const QString &timeframe)
{
    HeatmapCounts counts;
    if (!marketPulse)
        return counts;
    // A missing or non-array heatmap reads as an empty array and leaves all counts at zero.
    for (const QJsonValue &entry : marketPulse->value(u"combined_heatmap"_s).toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject row = entry.toObject();
        if (stringifyValue(row.value(u"timeframe"_s).toVariant()) != timeframe)
            continue;
        // Each matching row adds to exactly one count, so the total is the number of rows for the
        // timeframe. Case is ignored, and a missing trend or any unrecognised value counts as
        // neutral.
        const QJsonValue trend = row.value(u"scanner_trend"_s);
        const QString side = trend.isUndefined() ? u"NEUTRAL"_s : stringifyValue(trend.toVariant()).toUpper();
        if (side == u"BULLISH")
            ++counts.bullish;
        else if (side == u"BEARISH")
            ++counts.bearish;
        else
            ++counts.neutral;
    }
    return counts;
}

// Whole-number arithmetic avoids rounding at the limits: a side with at least 60% is "mostly",
// else a lead of at least 10% of the total is "leaning". Counts 6, 3, 1 give 60 >= 60, mostly
// bullish; 5, 3, 2 give 50 < 60 but 20 >= 10, leaning bullish; 5, 5, 1 are mixed.
BriefLean classifyBriefLean(const HeatmapCounts &counts)
{
    const int b = counts.bullish;
    const int s = counts.bearish;
    const int n = counts.neutral;
    const int t = b + s + n;
    // Must come first: with a total of zero the next test would read 0 >= 0 and report mostly
    // bullish.
    if (t == 0)
        return BriefLean::none;
    if (10 * b >= 6 * t)
        return BriefLean::mostlyBullish;
    if (10 * s >= 6 * t)
        return BriefLean::mostlyBearish;
    if (10 * n >= 6 * t)
        return BriefLean::mostlyNeutral;
    if (10 * (b - s) >= t)
        return BriefLean::leaningBullish;
    if (10 * (s - b) >= t)
        return BriefLean::leaningBearish;
    return BriefLean::mixed;
}

QString briefLeanName(BriefLean lean)
{
    switch (lean) {
    case BriefLean::none: return u"BriefLean.none"_s;
    case BriefLean::mostlyBullish: return u"BriefLean.mostlyBullish"_s;
    case BriefLean::mostlyBearish: return u"BriefLean.mostlyBearish"_s;
    case BriefLean::mostlyNeutral: return u"BriefLean.mostlyNeutral"_s;
    case BriefLean::leaningBullish: return u"BriefLean.leaningBullish"_s;
    case BriefLean::leaningBearish: return u"BriefLean.leaningBearish"_s;
    case BriefLean::mixed: return u"BriefLean.mixed"_s;
    }
    return {};
}

// Looks only at the gap between the two sides, so a neutral majority does not matter. With 20
// readings, 3 against 2 gives 10 < 20, about even, while 3 against 1 gives 20 < 20, which is
// false, so more are bullish. A tie always ends as about even and never reaches the last
// comparison.
BriefSentence briefSentenceOf(const HeatmapCounts &counts)
{
    const int t = counts.total();
    if (t == 0)
        return BriefSentence::noReadings;
    if (10 * std::abs(counts.bullish - counts.bearish) < t)
        return BriefSentence::aboutEven;
    return counts.bearish < counts.bullish ? BriefSentence::moreBullish : BriefSentence::moreBearish;
}

// The timeframe is written in as text, but the counts stay slots because their order varies: the
// more bearish form names the bearish count first.
QString briefSentenceTemplate(BriefSentence sentence, const QString &tf, AppLanguage language)
{
    const QString b = slot(u"b");
    const QString s = slot(u"s");
    const QString n = slot(u"n");
    switch (sentence) {
    case BriefSentence::noReadings:
        return pickText(language, QString(u"No "_s + tf + u" readings for your coins yet."_s),
                        QString(u"Belum ada bacaan "_s + tf + u" untuk syiling anda."_s),
                        QString(u"您的币种暂无 "_s + tf + u" 读数。"_s), QString(u"您的幣種暫無 "_s + tf + u" 讀數。"_s));
    case BriefSentence::aboutEven:
        return pickText(language,
                        QString(u"Bullish and bearish coins are about even on "_s + tf + u": "_s + b + u" bullish, "_s + s
                                + u" bearish, "_s + n + u" neutral."_s),
                        QString(u"Syiling menaik dan menurun hampir seimbang pada "_s + tf + u": "_s + b + u" menaik, "_s
                                + s + u" menurun, "_s + n + u" neutral."_s),
                        QString(tf + u" 上看涨与看跌的币种大致持平：看涨 "_s + b + u"，看跌 "_s + s + u"，中性 "_s + n + u"。"_s),
                        QString(tf + u" 上看漲與看跌的幣種大致持平：看漲 "_s + b + u"，看跌 "_s + s + u"，中性 "_s + n + u"。"_s));
    case BriefSentence::moreBullish:
        return pickText(language,
                        QString(u"More coins are bullish than bearish on "_s + tf + u": "_s + b + u" bullish, "_s + s
                                + u" bearish, "_s + n + u" neutral."_s),
                        QString(u"Lebih banyak syiling menaik daripada menurun pada "_s + tf + u": "_s + b + u" menaik, "_s
                                + s + u" menurun, "_s + n + u" neutral."_s),
                        QString(tf + u" 上看涨的币种多于看跌：看涨 "_s + b + u"，看跌 "_s + s + u"，中性 "_s + n + u"。"_s),
                        QString(tf + u" 上看漲的幣種多於看跌：看漲 "_s + b + u"，看跌 "_s + s + u"，中性 "_s + n + u"。"_s));
    case BriefSentence::moreBearish:
        return pickText(language,
                        QString(u"More coins are bearish than bullish on "_s + tf + u": "_s + s + u" bearish, "_s + b
                                + u" bullish, "_s + n + u" neutral."_s),
                        QString(u"Lebih banyak syiling menurun daripada menaik pada "_s + tf + u": "_s + s + u" menurun, "_s
                                + b + u" menaik, "_s + n + u" neutral."_s),
                        QString(tf + u" 上看跌的币种多于看涨：看跌 "_s + s + u"，看涨 "_s + b + u"，中性 "_s + n + u"。"_s),
                        QString(tf + u" 上看跌的幣種多於看漲：看跌 "_s + s + u"，看漲 "_s + b + u"，中性 "_s + n + u"。"_s));
    }
    return {};
}

// Splitting on NUL alternates text and names, so the odd pieces are slots: "on 4h: ", "b", "
// bullish". The split keeps empty pieces, which holds this parity even when a slot starts or ends
// the template; empty texts are dropped only afterwards.
QList<TemplateSpan> placeholderSpans(const QString &templateText)
{
    QList<TemplateSpan> spans;
    const QStringList pieces = templateText.split(QChar(0));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i % 2 == 1)
            spans.append({.text = {}, .name = pieces[i]});
        else if (!pieces[i].isEmpty())
            spans.append({.text = pieces[i], .name = {}});
    }
    return spans;
}

// A slot with no entry in values becomes empty text. Inserted values are not searched for slots
// again.
QString fillPlaceholders(const QString &templateText, const QHash<QString, QString> &values)
{
    QString text;
    for (const TemplateSpan &span : placeholderSpans(templateText))
        text += span.name.isEmpty() ? span.text : values.value(span.name);
    return text;
}

// The keys must stay equal to the slot names used in briefSentenceTemplate, or the numbers would
// vanish from the sentence.
QHash<QString, QString> countValues(const HeatmapCounts &counts)
{
    return {{u"b"_s, QString::number(counts.bullish)},
            {u"s"_s, QString::number(counts.bearish)},
            {u"n"_s, QString::number(counts.neutral)}};
}

} // namespace vantorel
