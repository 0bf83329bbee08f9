/*
 * Turns the JSON of shadow books, their trades and the live book into cell texts, summary lines
 * and colours. The helpers at the top settle how absent values read: a dash where missing must
 * differ from zero, a plain number for counts. Cell and colour functions pick fields by column
 * number and must agree on the numbering, so a moved column has to be changed in both. No state is
 * kept between calls; each result follows from the arguments, the texts and the market colour
 * setting.
 */
#include "panels/macd/shadow/shadow_formats.h"

#include <cmath>

#include <QJsonArray>
#include <QStringList>

#include "dashboard/tables/table_cell_format.h"
#include "foundation/settings/market_colors.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "l10n/direction_labels.h"
#include "panels/macd/shadow/shadow_book_label.h"
#include "panels/macd/shadow/shadow_codes.h"
#include "panels/macd/shadow/shadow_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kDash = u"—"_s;

// An absent key reads as undefined and an explicit null as null; both mean no value. Zero, false
// and the empty string count as present.
bool missing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Cannot tell missing from zero, so callers for whom that matters test missing() first.
double number(const QJsonValue &value)
{
    return asDoubleOrZero(value.toVariant());
}

// Makes no test for a missing value, so an absent count is shown as a number and not as a dash.
QString count(const QJsonValue &value)
{
    return QString::number(asIntOrZero(value.toVariant()));
}

// Numbers and booleans are turned into text through QVariant. An empty string is present and stays
// empty; it does not become a dash.
QString textOrDash(const QJsonValue &value)
{
    if (missing(value))
        return kDash;
    return value.isString() ? value.toString() : value.toVariant().toString();
}

// pick() over built texts.
QString pickIn(const AppLocalizations &l10n, const QString &en, const QString &ms, const QString &zh,
               const QString &zhHant)
{
    return l10n.pick(en, ms, zh, zhHant);
}

// Anything but an object becomes an empty one, so callers can read fields without checks and find
// them undefined.
QJsonObject objectOf(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}
} // namespace

// The colour pair and its order must match those in shadowFallColor(), as MarketColors picks from
// the pair in both.
QColor shadowRiseColor()
{
    return MarketColors().risingColor(QColor(76, 175, 80), QColor(255, 82, 82));
}

QColor shadowFallColor()
{
    return MarketColors().fallingColor(QColor(76, 175, 80), QColor(255, 82, 82));
}

// The suffix goes only with a real number: 62.5 with one decimal and "%" gives "62.5%", while null
// gives the bare dash.
QString shadowFixedText(const QJsonValue &value, int decimals, const QString &suffix)
{
    if (missing(value))
        return kDash;
    return formatFixed(number(value), decimals) + suffix;
}

// 1.5 gives "+1.50R", -0.75 gives "-0.75R" and 0 gives "0.00R". The plus is decided on the
// unrounded value; a minus comes with the number itself.
QString shadowSignedR(const QJsonValue &value)
{
    if (missing(value))
        return kDash;
    const double r = number(value);
    return (r > 0 ? u"+"_s : QString()) + formatFixed(r, 2) + u'R';
}

// No colour is returned for a missing value or an exact zero, which leaves the choice to the
// caller.
std::optional<QColor> shadowRColor(const QJsonValue &value)
{
    if (missing(value))
        return std::nullopt;
    const double r = number(value);
    if (r > 0)
        return shadowRiseColor();
    if (r < 0)
        return shadowFallColor();
    return std::nullopt;
}

// 0.5 and 1.2 give "0.50 ATR (1.20%)". Without the percentage the bracket is left out; without the
// ATR value a dash stands before the bracket.
QString shadowLatenessText(const QJsonValue &atr, const QJsonValue &percent)
{
    QString text = shadowFixedText(atr, 2, u" ATR"_s);
    if (!missing(percent))
        text += u" ("_s + formatFixed(number(percent), 2) + u"%)"_s;
    return text;
}

QString shadowProfilesText(const QJsonObject &book)
{
    return textOrDash(book.value(u"confirm_profile"_s)) + u" / "_s + textOrDash(book.value(u"trend_profile"_s));
}

// Ignores case. A trade without a status counts as not open, so its cells are filled as for a
// closed one.
bool isOpenShadowTrade(const QJsonObject &trade)
{
    const QJsonValue status = trade.value(u"status"_s);
    return !missing(status) && status.toVariant().toString().toLower() == u"open";
}

// The label for column 3 is passed in, because it is not read from the trade here. Unknown columns
// give an empty string.
QString shadowTradeCell(const QJsonObject &trade, int column, const QString &label, const AppLocalizations &l10n)
{
    const bool open = isOpenShadowTrade(trade);
    switch (column) {
    case 0:
        return textOrDash(trade.value(u"symbol"_s));
    case 1:
        return textOrDash(trade.value(u"timeframe"_s));
    case 2: {
        // A missing direction goes on as an empty string, not as a dash.
        const QString direction = missing(trade.value(u"direction"_s)) ? QString()
                                                                       : trade.value(u"direction"_s).toVariant().toString();
        return directionLabel(l10n, direction, direction);
    }
    case 3:
        return label;
    case 4:
        return textOrDash(trade.value(u"entry_time"_s));
    case 5:
        return formatTableCellValue(u"entry_price"_s, trade.value(u"entry_price"_s).toVariant());
    case 6:
        return open ? shadowText::open() : shadowText::closed();
    case 7:
        // An open trade shows a dash here and in the next column, even if its JSON already holds a
        // reason or a result.
        return open ? kDash : exitReasonLabel(trade.value(u"exit_reason"_s), l10n);
    case 8:
        return open ? kDash : shadowSignedR(trade.value(u"r_multiple"_s));
    case 9:
        return shadowLatenessText(trade.value(u"lateness_atr"_s), trade.value(u"lateness_pct"_s));
    default:
        return {};
    }
}

std::optional<QColor> shadowTradeColor(const QJsonObject &trade, int column)
{
    if (column == 2) {
        const QJsonValue direction = trade.value(u"direction"_s);
        // Compares the exact codes, so any other spelling, lower case included, gets no colour.
        if (direction == u"LONG"_s)
            return shadowRiseColor();
        if (direction == u"SHORT"_s)
            return shadowFallColor();
        return std::nullopt;
    }
    // Open trades are left out because their result cell is a dash.
    if (column == 8 && !isOpenShadowTrade(trade))
        return shadowRColor(trade.value(u"r_multiple"_s));
    return std::nullopt;
}

// Column 0 has no case here and gives an empty string, as does any column past 9.
QString shadowBookCell(const QJsonObject &book, int column)
{
    switch (column) {
    case 1:
        return shadowProfilesText(book);
    case 2:
        return count(book.value(u"trades"_s));
    case 3:
        return count(book.value(u"open"_s));
    case 4:
        return count(book.value(u"closed"_s));
    case 5:
        return shadowFixedText(book.value(u"win_rate_pct"_s), 1, u"%"_s);
    case 6:
        return shadowSignedR(book.value(u"net_r"_s));
    case 7:
        return shadowSignedR(book.value(u"avg_r"_s));
    case 8:
        return shadowSignedR(book.value(u"net_r_after_costs"_s));
    case 9:
        return shadowLatenessText(book.value(u"median_lateness_atr"_s), book.value(u"median_lateness_pct"_s));
    default:
        return {};
    }
}

std::optional<QColor> shadowBookColor(const QJsonObject &book, int column)
{
    // The order must follow columns 6 to 8 of shadowBookCell(): column 7 reads keys[1], which is
    // avg_r. The range test below keeps the index within the array.
    static const QString keys[] = {u"net_r"_s, u"avg_r"_s, u"net_r_after_costs"_s};
    if (column >= 6 && column <= 8)
        return shadowRColor(book.value(keys[column - 6]));
    return std::nullopt;
}

// Both sides are written even when the split or one half is missing; that half then has a number
// for its trades and a dash for its average.
QString guardSplitLine(const QJsonValue &guard, const AppLocalizations &l10n)
{
    const QJsonObject split = objectOf(guard);
    const auto side = [](const QString &label, const QJsonValue &value) -> QString {
        const QJsonObject part = objectOf(value);
        return label + u": "_s + count(part.value(u"trades"_s)) + u" · "_s + shadowText::avgR() + u' '
               + shadowSignedR(part.value(u"avg_r"_s));
    };
    return side(shadowText::guardWouldBlock(), split.value(u"would_block"_s)) + u"  |  "_s
           + side(shadowText::guardWouldAllow(), split.value(u"would_allow"_s));
}

QString triggerFunnelLine(const QJsonValue &value, const AppLocalizations &l10n)
{
    const QJsonObject funnel = objectOf(value);
    QStringList blockers;
    for (const QJsonValue &entry : funnel.value(u"blockers"_s).toArray()) {
        // Entries that are not objects are skipped, so one malformed blocker does not spoil the
        // line.
        if (entry.isObject())
            blockers.append(blockerLabel(entry[u"code"_s], l10n) + u' ' + count(entry[u"count"_s]));
    }
    const QString opened = count(funnel.value(u"opened"_s));
    const QString candidates = count(funnel.value(u"candidates"_s));
    // With 3 opened and 10 candidates the English reads "3 of 10 triggers opened". Chinese names
    // the candidates first, so each language gets a whole sentence instead of joined parts.
    const QString base = pickIn(l10n, opened + u" of "_s + candidates + u" triggers opened"_s,
                                   opened + u" daripada "_s + candidates + u" pencetus dibuka"_s,
                                   candidates + u" 次触发中开仓 "_s + opened + u" 次"_s,
                                   candidates + u" 次觸發中開倉 "_s + opened + u" 次"_s);
    if (blockers.isEmpty())
        return base;
    return base + u" · "_s + shadowText::blockedBy() + u": "_s + blockers.join(u" · "_s);
}

QString sharedMovesLine(const QJsonValue &value, const AppLocalizations &l10n)
{
    const QJsonObject versus = objectOf(value);
    // With no pairs there is nothing to compare, and this text replaces a line of zeros and a
    // dash.
    if (asIntOrZero(versus.value(u"pairs"_s).toVariant()) == 0)
        return l10n.pick(u"no shared moves yet", u"belum ada pergerakan dikongsi", u"尚无共同行情", u"尚無共同行情");
    const QJsonValue leadValue = versus.value(u"median_lead_minutes"_s);
    QString lead = kDash;
    if (!missing(leadValue)) {
        const double minutes = number(leadValue);
        // Whole minutes with an explicit plus: 12 gives "+12" and -3 gives "-3". A missing lead
        // keeps the dash set above.
        lead = (minutes > 0 ? u"+"_s : QString()) + formatFixed(minutes, 0);
    }
    const QString pairs = count(versus.value(u"pairs"_s));
    const QString first = count(versus.value(u"entered_first"_s));
    return pickIn(l10n, u"entered first "_s + first + u" of "_s + pairs + u" · median lead "_s + lead + u" min"_s,
                     u"masuk dahulu "_s + first + u" daripada "_s + pairs + u" · pendahuluan median "_s + lead
                         + u" min"_s,
                     pairs + u" 次中先入场 "_s + first + u" 次 · 中位领先 "_s + lead + u" 分钟"_s,
                     pairs + u" 次中先進場 "_s + first + u" 次 · 中位領先 "_s + lead + u" 分鐘"_s);
}

// Looks the key up among the live book's choices and takes the label of the first match. An
// unmatched key stands as its own label, and no key at all gives a dash with an empty book key.
// The result goes through shadowBookLabel() as a small book object.
QString liveBookLabel(const QJsonObject &liveBook, const std::optional<QString> &key, const AppLocalizations &l10n)
{
    QString label = key ? *key : kDash;
    if (key) {
        for (const QJsonValue &choice : liveBook.value(u"choices"_s).toArray()) {
            if (choice.isObject() && choice[u"book_key"_s] == *key) {
                label = choice[u"label"_s].toString();
                break;
            }
        }
    }
    return shadowBookLabel(QJsonObject{{u"book_key"_s, key.value_or(QString())}, {u"book_label"_s, label}}, l10n);
}

// Works on the text alone and converts no time zone, so the input must already be in UTC. A time
// part "T09:15:30.250" becomes " 09:15:30 UTC": the T turns into a space and everything from the
// first dot is cut.
QString liveBookTime(const QString &updatedAt)
{
    QString time = updatedAt;
    if (const qsizetype t = time.indexOf(u'T'); t >= 0)
        time[t] = u' ';
    if (const qsizetype dot = time.indexOf(u'.'); dot >= 0)
        time.truncate(dot);
    return time + u" UTC"_s;
}

// The filter bar uses this for its segments, quick picks and summary, so 7 reads "7d" in all three
// in English.
QString shadowWindowLabel(int days, const AppLocalizations &l10n)
{
    const QString n = QString::number(days);
    return pickIn(l10n, n + u"d"_s, n + u" hari"_s, n + u"天"_s, n + u"天"_s);
}

} // namespace vantorel
