/*
 * Recognises stored English sentences and writes them again in the user's language. A fixed
 * sentence is looked up whole in a hash with lower-case keys; a sentence with changing parts is
 * matched by an anchored regular expression and rebuilt from translated words and the captured
 * pieces. A failed match, even of one item in a list, gives nullopt instead of a half-translated
 * text. The indexes and patterns are function-local statics, built on the first call and reused,
 * and they hold nothing that depends on the language.
 */
#include "l10n/signal_sentences.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
using namespace sentence_words;

// These keys serve the catalogue only; the functions below use the constants directly, so renaming
// a key does not affect how sentences are rebuilt.
constexpr CatalogueEntry kWords[] = {
    {u"confirmations", kConfirmations},
    {u"preset_macd", kPresetMacd},
    {u"no_preset_macd_alignment", kNoPresetAlignment},
    {u"no_fast_macd_alignment", kNoFastAlignment},
    {u"drop", kDrop},
    {u"breadth", kBreadth},
    {u"fast_breadth", kFastBreadth},
    {u"monitoring_recovery", kMonitoringRecovery},
    {u"alert_only_fast_watch", kAlertOnlyFastWatch},
    {u"below_activation_threshold", kBelowActivation},
    {u"candles", kCandles},
    {u"htf_alignment", kHtfAlignment},
    {u"insufficient_history", kInsufficientHistory},
};

// Keyed by the stored sentence in lower case.
constexpr CatalogueEntry kTrendReasons[] = {
    {u"daily uptrend with positive 4h adx/di",
     {u"Daily uptrend with positive 4h ADX/DI", u"Trend menaik harian dengan ADX/DI 4h positif",
      u"日线上升趋势，4小时 ADX/DI 为正", u"日線上升趨勢，4小時 ADX/DI 為正"}},
    {u"daily downtrend with positive 4h adx/di",
     {u"Daily downtrend with positive 4h ADX/DI", u"Trend menurun harian dengan ADX/DI 4h positif",
      u"日线下降趋势，4小时 ADX/DI 为正", u"日線下降趨勢，4小時 ADX/DI 為正"}},
    {u"daily trend is down while 4h di is bullish",
     {u"Daily trend is down while 4h DI is bullish", u"Trend harian menurun manakala DI 4h menaik",
      u"日线趋势向下，而4小时 DI 看涨", u"日線趨勢向下，而4小時 DI 看漲"}},
    {u"daily trend is up while 4h di is bearish",
     {u"Daily trend is up while 4h DI is bearish", u"Trend harian menaik manakala DI 4h menurun",
      u"日线趋势向上，而4小时 DI 看跌", u"日線趨勢向上，而4小時 DI 看跌"}},
    {u"daily uptrend with strong 4h direction and 15m confirmation",
     {u"Daily uptrend with strong 4h direction and 15m confirmation",
      u"Trend menaik harian dengan arah 4h yang kukuh dan pengesahan 15m",
      u"日线上升趋势，4小时方向强劲且15分钟确认", u"日線上升趨勢，4小時方向強勁且15分鐘確認"}},
    {u"daily uptrend with confirmed 4h recovery",
     {u"Daily uptrend with confirmed 4h recovery", u"Trend menaik harian dengan pemulihan 4h yang disahkan",
      u"日线上升趋势，4小时回升已确认", u"日線上升趨勢，4小時回升已確認"}},
    {u"no directional pattern matched",
     {u"No directional pattern matched", u"Tiada corak arah yang sepadan", u"未匹配到方向性形态",
      u"未匹配到方向性形態"}},
    {u"low 4h adx or atr",
     {u"Low 4h ADX or ATR", u"ADX atau ATR 4h rendah", u"4小时 ADX 或 ATR 偏低", u"4小時 ADX 或 ATR 偏低"}},
};

// Keys must be in lower case, because fixedSentence() lowers the text before the lookup and a key
// with a capital would not be found.
constexpr CatalogueEntry kMacdReasons[] = {
    {u"no short-term macd setup",
     {u"No short-term MACD setup", u"Tiada persediaan MACD jangka pendek", u"无短期 MACD 形态",
      u"無短期 MACD 形態"}},
    {u"bullish crossover remains below zero; wait for zero/ma confirmation",
     {u"Bullish crossover remains below zero; wait for zero/MA confirmation",
      u"Persilangan menaik masih di bawah sifar; tunggu pengesahan sifar/MA",
      u"看涨交叉仍在零轴下方；等待零轴/MA 确认", u"看漲交叉仍在零軸下方；等待零軸/MA 確認"}},
    {u"bullish crossover near zero while price holds the short ma",
     {u"Bullish crossover near zero while price holds the short MA",
      u"Persilangan menaik berhampiran sifar sementara harga bertahan pada MA pendek",
      u"看涨交叉接近零轴，价格守住短期均线", u"看漲交叉接近零軸，價格守住短期均線"}},
    {u"bearish crossover remains above zero; wait for zero/ma confirmation",
     {u"Bearish crossover remains above zero; wait for zero/MA confirmation",
      u"Persilangan menurun masih di atas sifar; tunggu pengesahan sifar/MA",
      u"看跌交叉仍在零轴上方；等待零轴/MA 确认", u"看跌交叉仍在零軸上方；等待零軸/MA 確認"}},
    {u"dif and dea moved above zero with expanding bullish momentum",
     {u"DIF and DEA moved above zero with expanding bullish momentum",
      u"DIF dan DEA bergerak ke atas sifar dengan momentum menaik yang semakin kuat",
      u"DIF 和 DEA 升至零轴上方，看涨动量扩大", u"DIF 和 DEA 升至零軸上方，看漲動能擴大"}},
    {u"price closed above the short ma while macd strengthened",
     {u"Price closed above the short MA while MACD strengthened",
      u"Harga ditutup di atas MA pendek sementara MACD mengukuh", u"价格收于短期均线上方，MACD 走强",
      u"價格收於短期均線上方，MACD 走強"}},
    {u"dif and dea moved below zero with expanding bearish momentum",
     {u"DIF and DEA moved below zero with expanding bearish momentum",
      u"DIF dan DEA bergerak ke bawah sifar dengan momentum menurun yang semakin kuat",
      u"DIF 和 DEA 跌至零轴下方，看跌动量扩大", u"DIF 和 DEA 跌至零軸下方，看跌動能擴大"}},
    {u"bearish crossover near zero while price stays below the short ma",
     {u"Bearish crossover near zero while price stays below the short MA",
      u"Persilangan menurun berhampiran sifar sementara harga kekal di bawah MA pendek",
      u"看跌交叉接近零轴，价格仍在短期均线下方", u"看跌交叉接近零軸，價格仍在短期均線下方"}},
    {u"price closed below the short ma while macd weakened",
     {u"Price closed below the short MA while MACD weakened",
      u"Harga ditutup di bawah MA pendek sementara MACD melemah", u"价格收于短期均线下方，MACD 走弱",
      u"價格收於短期均線下方，MACD 走弱"}},
};

// Makes the patterns ignore case, yet captures keep the case of the input, which is why captured
// words are raised or lowered before they are compared.
constexpr QRegularExpression::PatternOptions kAnyCase = QRegularExpression::CaseInsensitiveOption;

// Anything but LONG reads as Short, so callers must pass a capture that their pattern limits to
// LONG or SHORT.
QString directionWord(const AppLocalizations &language, const QString &word)
{
    return (word.toUpper() == u"LONG"_s ? words::kLong : words::kShort).in(language);
}

// The numbers stay strings and are never parsed, so their digits come out as stored: "4.5" and
// "-1" give "Bullish=4.5 Bearish=-1" in English.
QString bullBear(const AppLocalizations &language, const QString &bull, const QString &bear)
{
    return words::kBullish.in(language) + u'=' + bull + u' ' + words::kBearish.in(language) + u'=' + bear;
}

// The text must equal a key in full apart from case; blanks around it are not removed here, so
// they prevent a match.
std::optional<QString> fixedSentence(const AppLocalizations &language, const CatalogueIndex &index, const QString &text)
{
    if (const LocalizedText *sentence = index.text(text.toLower()))
        return sentence->in(language);
    return std::nullopt;
}

} // namespace

// Tries four sentence shapes in turn and rebuilds the first that matches. The bull and bear
// numbers may be negative and have decimals, while confirmations must be plain digits.
std::optional<QString> macdAlignmentText(const AppLocalizations &language, const QString &text)
{
    static const QRegularExpression preset(
        uR"(^Preset MACD\s+(LONG|SHORT);\s*confirmations=([0-9]+);\s*bull=(-?[0-9]+(?:\.[0-9]+)?)\s+bear=(-?[0-9]+(?:\.[0-9]+)?)$)"_s,
        kAnyCase);
    static const QRegularExpression noPreset(
        uR"(^No preset MACD alignment:\s*bull=(-?[0-9]+(?:\.[0-9]+)?)\s+bear=(-?[0-9]+(?:\.[0-9]+)?)$)"_s, kAnyCase);
    static const QRegularExpression profile(
        uR"(^([^\s]+)\s+([^\s]+)\s+(LONG|SHORT);\s*confirmations=([0-9]+);\s*bull=(-?[0-9]+(?:\.[0-9]+)?)\s+bear=(-?[0-9]+(?:\.[0-9]+)?)$)"_s,
        kAnyCase);
    static const QRegularExpression noFast(
        uR"(^No fast MACD alignment:\s*([^\s]+)\s+([^\s]+)=(LONG|SHORT);\s*bull=(-?[0-9]+(?:\.[0-9]+)?)\s+bear=(-?[0-9]+(?:\.[0-9]+)?)$)"_s,
        kAnyCase);

    // The patterns are anchored at both ends, so blanks around the stored text have to go first.
    const QString trimmed = text.trimmed();
    const QString confirmations = kConfirmations.in(language) + u'=';
    // Must stay ahead of the profile test, whose two free words would also accept "Preset" and
    // "MACD" and copy them untranslated. In English, "Preset MACD LONG; confirmations=3; bull=4.5
    // bear=-1" becomes "Preset MACD Long; Confirmations=3; Bullish=4.5 Bearish=-1".
    if (const QRegularExpressionMatch m = preset.match(trimmed); m.hasMatch())
        return kPresetMacd.in(language) + u' ' + directionWord(language, m.captured(1)) + u"; "_s + confirmations
            + m.captured(2) + u"; "_s + bullBear(language, m.captured(3), m.captured(4));
    if (const QRegularExpressionMatch m = noPreset.match(trimmed); m.hasMatch())
        return kNoPresetAlignment.in(language) + u": "_s + bullBear(language, m.captured(1), m.captured(2));
    // The first two words are copied as they stand; only the direction and the labels are
    // translated.
    if (const QRegularExpressionMatch m = profile.match(trimmed); m.hasMatch())
        return m.captured(1) + u' ' + m.captured(2) + u' ' + directionWord(language, m.captured(3)) + u"; "_s
            + confirmations + m.captured(4) + u"; "_s + bullBear(language, m.captured(5), m.captured(6));
    if (const QRegularExpressionMatch m = noFast.match(trimmed); m.hasMatch())
        return kNoFastAlignment.in(language) + u": "_s + m.captured(1) + u' ' + m.captured(2) + u'='
            + directionWord(language, m.captured(3)) + u"; "_s + bullBear(language, m.captured(4), m.captured(5));
    return std::nullopt;
}

// Looks for a fixed sentence first and only then for the history requirement, which has a list of
// changing length and so cannot be a table row.
std::optional<QString> trendReasonText(const AppLocalizations &language, const QString &text)
{
    static const CatalogueIndex reasons(kTrendReasons);
    if (std::optional<QString> fixed = fixedSentence(language, reasons, text))
        return fixed;

    static const QRegularExpression requirement(uR"(^Insufficient pro-grade trend history:\s*(.+)$)"_s, kAnyCase);
    // Accepts one requirement such as "4h candles 120/200", capturing "4h" and "120/200".
    static const QRegularExpression item(uR"(^(\S+)\s+candles\s+([0-9]+/[0-9]+)$)"_s, kAnyCase);
    const QRegularExpressionMatch m = requirement.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList pieces;
    const QString candles = kCandles.in(language);
    // The outer pattern takes whatever follows the colon, so the items are checked here. One item
    // of another shape rejects the whole sentence, and so does a trailing comma, which leaves an
    // empty last piece.
    for (const QString &piece : m.captured(1).split(u',')) {
        const QRegularExpressionMatch part = item.match(piece.trimmed());
        if (!part.hasMatch())
            return std::nullopt;
        // No blanks are added, since the word brings its own: "4h" and "120/200" give "4h lilin
        // 120/200" in Malay.
        pieces.append(part.captured(1) + candles + part.captured(2));
    }
    return kInsufficientHistory.in(language) + pieces.join(u", "_s);
}

// These reasons carry no changing values, so the table lookup is enough and no pattern follows it.
std::optional<QString> macdReasonText(const AppLocalizations &language, const QString &text)
{
    static const CatalogueIndex reasons(kMacdReasons);
    return fixedSentence(language, reasons, text);
}

// Handles two shapes told apart by their comparison sign, "<" for recovery and ">=" for
// activation. The percentages are copied and not compared, so the sign in the text alone decides.
std::optional<QString> collapseReasonText(const AppLocalizations &language, const QString &text)
{
    static const QRegularExpression recovery(
        uR"(^(\S+)\s+(\S+)\s+drop=([0-9]+(?:\.[0-9]+)?%)<([0-9]+(?:\.[0-9]+)?%);\s*breadth=([0-9]+)/([0-9]+)\s+\(([0-9]+(?:\.[0-9]+)?%)\);\s*monitoring recovery$)"_s,
        kAnyCase);
    // Group 5 tells which breadth is meant and group 9 holds the optional ending. That ending
    // starts with a semicolon in one form and with a blank in the other, and the rebuilt text
    // keeps this difference.
    static const QRegularExpression activation(
        uR"(^(\S+)\s+(\S+)\s+drop=([0-9]+(?:\.[0-9]+)?%)>=([0-9]+(?:\.[0-9]+)?%);\s*(fast breadth|breadth)=([0-9]+)/([0-9]+)\s+\(([0-9]+(?:\.[0-9]+)?%)\)(;\s*alert-only fast watch| below activation threshold)?$)"_s,
        kAnyCase);

    const QString trimmed = text.trimmed();
    // In Malay, "ABC 5m drop=1.2%<3%; breadth=4/20 (20%); monitoring recovery" becomes "ABC 5m
    // penurunan=1.2%<3%; keluasan=4/20 (20%); memantau pemulihan".
    if (const QRegularExpressionMatch m = recovery.match(trimmed); m.hasMatch())
        return m.captured(1) + u' ' + m.captured(2) + u' ' + kDrop.in(language) + u'=' + m.captured(3) + u'<'
            + m.captured(4) + u"; "_s + kBreadth.in(language) + u'=' + m.captured(5) + u'/' + m.captured(6) + u" ("_s
            + m.captured(7) + u"); "_s + kMonitoringRecovery.in(language);
    if (const QRegularExpressionMatch m = activation.match(trimmed); m.hasMatch()) {
        const QString breadth = (m.captured(5).toLower() == u"fast breadth"_s ? kFastBreadth : kBreadth).in(language);
        QString out = m.captured(1) + u' ' + m.captured(2) + u' ' + kDrop.in(language) + u'=' + m.captured(3)
            + u">="_s + m.captured(4) + u"; "_s + breadth + u'=' + m.captured(6) + u'/' + m.captured(7) + u" ("_s
            + m.captured(8) + u')';
        // The capture includes its leading punctuation, hence the search inside it instead of a
        // comparison. Without an ending it is empty, neither test holds, and the text stops after
        // the closing bracket.
        const QString tail = m.captured(9).toLower();
        if (tail.contains(u"alert-only"_s))
            out += u"; "_s + kAlertOnlyFastWatch.in(language);
        else if (tail.contains(u"below activation"_s))
            out += u' ' + kBelowActivation.in(language);
        return out;
    }
    return std::nullopt;
}

std::optional<QString> htfAlignmentText(const AppLocalizations &language, const QString &text)
{
    static const QRegularExpression list(uR"(^HTF alignment:\s*(.+)$)"_s, kAnyCase);
    static const QRegularExpression item(u"^(\\S+)\\s+(bullish|bearish)\\s*(\u2713)?$"_s, kAnyCase);
    const QRegularExpressionMatch m = list.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QStringList pieces;
    for (const QString &piece : m.captured(1).split(u',')) {
        const QRegularExpressionMatch part = item.match(piece.trimmed());
        // As in trendReasonText(), a single unknown item gives up the whole list, so no item is
        // dropped silently.
        if (!part.hasMatch())
            return std::nullopt;
        const bool bullish = part.captured(2).toLower() == u"bullish"_s;
        QString out = part.captured(1) + u' ' + (bullish ? words::kBullish : words::kBearish).in(language);
        // The tick is optional and its group has length 0 when absent. It is written back after
        // exactly one blank, however it was spaced in the input.
        if (part.capturedLength(3) > 0)
            out += u" \u2713"_s;
        pieces.append(out);
    }
    return kHtfAlignment.in(language) + u": "_s + pieces.join(u", "_s);
}

// This and the two functions below return views of static tables, so the spans remain valid for
// the whole run and cost no copy.
CatalogueSpan signalSentenceWordEntries()
{
    return kWords;
}

CatalogueSpan trendReasonEntries()
{
    return kTrendReasons;
}

CatalogueSpan macdReasonEntries()
{
    return kMacdReasons;
}

} // namespace vantorel
