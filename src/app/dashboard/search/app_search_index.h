#pragma once

#include <functional>
#include <optional>

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/settings/app_language.h"
#include "foundation/widgets/glyph.h"

namespace vantorel {

enum class AppSearchKind { Coin, Widget, Setting };

// One candidate of the app-wide search.
struct AppSearchEntry
{
    QString id;
    AppSearchKind kind = AppSearchKind::Widget;
    QString title;
    std::optional<QString> subtitle;
    Glyph icon = Glyph::Search;
    QStringList keywords;
    std::function<void()> action;
};

// Lower case, every run of blanks and of / \ . _ - · , : ; ( ) [ ] removed.
QString normalizeSearchText(const QString &text);
// The entries matching the query, best first: the title starts with it (0), holds it (1), a
// keyword starts with it (2), a keyword holds it (3); ties keep their input order. Empty for a
// query that normalises to nothing.
QList<AppSearchEntry> rankSearchEntries(const QList<AppSearchEntry> &entries, const QString &query);
// Split at "," "，" and "、", each part trimmed, empty parts dropped.
QStringList splitKeywords(const QString &text);
// The keywords of a section or settings page in the language, followed by the English ones.
QStringList searchKeywordsOf(const QString &id, AppLanguage language);

// The settings pages the search offers, in order, with their keywords; actions left empty.
QList<AppSearchEntry> settingsSearchEntries(AppLanguage language);
// The coin entries for the user's pairs: "Open in Do Vuvov" when the chart is there, else
// "Price alerts"; actions left empty.
QList<AppSearchEntry> coinSearchEntries(const QStringList &pairs, bool chartAvailable, AppLanguage language);
// The user's coins as pairs ("BTC/USDT"): maps only, empty forms, "ALL" and repeats dropped.
QStringList userCoinPairs(const QJsonArray &coins);
// The coin a query offers to add: upper case without blanks and "/", a trailing USDT dropped, 2
// to 12 letters or digits with at least one letter, not held, and not while the coins load. A
// query that finds one of the app's widgets or settings names that part, not a coin: no offer.
std::optional<QString> coinOfferFor(const QString &query, const QStringList &pairs, bool loadingCoins,
                                    bool findsAppPart = false);

} // namespace vantorel
