/*
 * Builds a readable book label from a key made of parts separated by colons. The first part gives
 * the preset, the second the trigger, and the rest are flags that each add a piece of text, apart
 * from "relaxed", which picks the scanner text instead. A key with fewer than two parts falls back
 * to the stored label, or to the key itself.
 */
#include "panels/forecast/forecast_book_labels.h"

#include <QStringList>

#include "panels/macd/book_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString labelOf(const QJsonObject &book)
{
    const QJsonValue label = book.value(u"book_label"_s);
    return label.isString() ? label.toString() : QString();
}

// One flag segment's part; none for "relaxed", which the scanner part already shows.
std::optional<QString> flagPart(const QString &segment, const AppLocalizations &l10n)
{
    if (segment == u"relaxed")
        return std::nullopt;
    if (segment == u"no_neutral_guard")
        return shadowFlagLabel(ShadowFlag::NoNeutralGuard, l10n);
    if (segment == u"no_direction_check")
        return shadowFlagLabel(ShadowFlag::NoDirectionCheck, l10n);
    if (segment == u"short")
        return shadowShortLabel(std::nullopt, l10n);
    if (segment == u"trail")
        return shadowFlagLabel(ShadowFlag::TrailingLive, l10n);
    if (segment == u"btc_dir")
        return shadowFlagLabel(ShadowFlag::BtcDirection, l10n);
    if (segment == u"beardiv30m")
        return shadowFlagLabel(ShadowFlag::BearDivergence, l10n);
    if (segment == u"ctx")
        return shadowFlagLabel(ShadowFlag::TrendSplit, l10n);
    // Exact names are tested above, prefixes from here on, so plain "short" and "trail" are
    // settled before the forms that carry a value.
    if (segment.startsWith(u"short_vol"))
        return shadowShortLabel(segment.mid(9), l10n);
    if (segment.startsWith(u"pullback"))
        return shadowValueLabel(ShadowValuePart::Pullback, segment.mid(8), l10n);
    // The number lies between the prefix and the suffix: "trail2.5atr" has 11 characters, so 3 are
    // taken from position 5, giving "2.5". This test must precede the next one, since "atr" also
    // ends in "r" and would there yield "2.5at".
    if (segment.startsWith(u"trail") && segment.endsWith(u"atr") && segment.size() >= 8)
        return shadowValueLabel(ShadowValuePart::TrailingAtr, segment.mid(5, segment.size() - 8), l10n);
    if (segment.startsWith(u"trail") && segment.endsWith(u'r') && segment.size() >= 6)
        return shadowValueLabel(ShadowValuePart::TrailingR, segment.mid(5, segment.size() - 6), l10n);
    if (segment.startsWith(u"btc_er"))
        return shadowValueLabel(ShadowValuePart::BtcTrend, segment.mid(6), l10n);
    return segment;
}
} // namespace

QString decodeBookKey(const QJsonObject &book, const AppLocalizations &l10n)
{
    const QJsonValue keyValue = book.value(u"book_key"_s);
    const QString key = keyValue.isString() ? keyValue.toString() : QString();
    const QStringList segments = key.split(u':');
    if (segments.size() < 2) {
        const QJsonValue label = book.value(u"book_label"_s);
        return label.isString() ? label.toString() : key;
    }
    // This book's label is complete in itself, so its further parts are not read.
    if (segments[0] == u"smc_bos_ob")
        return smcBookLabel(l10n);
    QStringList parts;
    if (const std::optional<QString> preset = knownShadowPresetLabel(segments[0], l10n)) {
        parts.append(*preset);
    } else {
        const QString fallback = book.value(u"book_label"_s).isString() ? labelOf(book) : segments[0];
        // Just the piece before the first separator is kept, because trigger and scanner are added
        // below: "Alpha · 5m" gives "Alpha".
        const qsizetype cut = fallback.indexOf(u" · "_s);
        parts.append(cut < 0 ? fallback : fallback.left(cut));
    }
    parts.append(shadowTriggerLabel(segments[1], l10n));
    // The flag is looked for in the whole key, so its position does not matter.
    parts.append(shadowScannerLabel(segments.contains(u"relaxed"_s), l10n));
    for (qsizetype i = 2; i < segments.size(); ++i) {
        if (const std::optional<QString> part = flagPart(segments[i], l10n))
            parts.append(*part);
    }
    return parts.join(u" · "_s);
}

} // namespace vantorel
