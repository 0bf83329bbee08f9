/*
 * Feeds fixed tables, columns and JSON cells to the rule functions of the data-table browser and
 * compares the answers with written-out expectations. A slot with a partner named after it plus
 * _data runs once per row of that partner, and QFETCH picks the row's cells by the column name and
 * type declared there, so the two must be changed together. JSON travels through the rows as text
 * and becomes a value in jsonOf; languages travel as names and go through languageOf. No slot
 * leaves state behind for another, so each can be run alone.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "admin/table_rules.h"
#include "dashboard/tables/table_cell_format.h"
#include "dashboard/tables/table_label_lookup.h"
#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "l10n/macd_state_codes.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Any name not matched here, "en" included, gives English, so a misspelt language in a row runs as
// English instead of failing.
const AppLocalizations &languageOf(const QString &name)
{
    if (name == u"ms")
        return AppLocalizations::malay();
    if (name == u"zh")
        return AppLocalizations::simplifiedChinese();
    if (name == u"zh_Hant")
        return AppLocalizations::traditionalChinese();
    return AppLocalizations::english();
}

// Parses one JSON value. The brackets are needed because a QJsonDocument holds an array or an
// object at its top level: 1234.5 becomes [1234.5], and at(0) takes the number out again. Text
// that does not parse leaves an empty array, whose at(0) is Undefined, so a mistyped row behaves
// like a missing value.
QJsonValue jsonOf(const QByteArray &text)
{
    // JSON has no spelling for an absent value, so this marker gives Undefined. The text null is
    // different: it parses to a Null value.
    if (text == "<missing>")
        return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}
} // namespace

// The table-aware rules of the data-table browser and the cell format shared with the dashboard.
class TableRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The role is the pair admin and subadmin; both false means an ordinary user. The rows pin
    // three levels: columns hidden even from an administrator, columns open to some roles, and
    // columns open to everyone.
    void columnVisibility_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("subadmin");
        QTest::addColumn<bool>("visible");
        QTest::newRow("planned risk hidden from admin") << u"strategy_trades"_s << u"planned_risk"_s << true << false << false;
        QTest::newRow("entry context to admin") << u"strategy_trades"_s << u"entry_context_json"_s << true << false << true;
        QTest::newRow("entry context not to subadmin") << u"strategy_trades"_s << u"entry_context_json"_s << false << true << false;
        // Blanks and capitals in the table and column names must not matter. An unlisted table
        // shows its columns, as the market_symbols row expects, so a name compared as typed would
        // come out visible here and fail the row.
        QTest::newRow("entry context not to user") << u" Strategy_Trades "_s << u"ENTRY_CONTEXT_JSON"_s << false << false << false;
        QTest::newRow("symbol to user") << u"strategy_trades"_s << u"symbol"_s << false << false << true;
        QTest::newRow("best evidence to subadmin") << u"early_signal_candidates"_s << u"best_evidence_json"_s << false << true << true;
        QTest::newRow("best evidence not to user") << u"early_signal_candidates"_s << u"best_evidence_json"_s << false << false << false;
        // Column names count as a whole: best_evidence_json, which ends in the same words, is
        // shown to a subadmin, while evidence_json stays hidden from an administrator.
        QTest::newRow("evidence json hidden from admin") << u"early_signal_candidates"_s << u"evidence_json"_s << true << false << false;
        QTest::newRow("scanner macd profiles not to subadmin") << u"scanner_signals"_s << u"macd_profiles_json"_s << false << true << false;
        QTest::newRow("breakout history macd hidden from admin") << u"scanner_breakout_history"_s << u"macd_profiles_json"_s << true << false << false;
        QTest::newRow("other table anything") << u"market_symbols"_s << u"reason"_s << false << false << true;
    }
    void columnVisibility()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, admin);
        QFETCH(bool, subadmin);
        QFETCH(bool, visible);
        QCOMPARE(isColumnVisible(table, column, admin, subadmin), visible);
    }

    // The expected lists name every input column again, so a column that is lost or doubled fails
    // the row as surely as one in the wrong place.
    void columnOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("ordered");
        // Reward moves ahead of status and pulls pnl in behind it, tp2 moves up to follow tp, and
        // lowest_price goes before description. Columns without a rule, such as id and symbol,
        // keep their relative order.
        QTest::newRow("strategy trades")
            << u"strategy_trades"_s
            << QStringList{u"id"_s, u"symbol"_s, u"status"_s, u"reward"_s, u"tp"_s, u"sl"_s, u"tp2"_s,
                           u"description"_s, u"lowest_price"_s, u"pnl"_s}
            << QStringList{u"id"_s, u"symbol"_s, u"reward"_s, u"pnl"_s, u"status"_s, u"tp"_s, u"tp2"_s, u"sl"_s,
                           u"lowest_price"_s, u"description"_s};
        // Without reward there is no anchor for the result columns, so they go to the end: id and
        // symbol come first, then Market_Regime, exit_price and bear_score, although bear_score
        // came in first. Market_Regime is matched regardless of case but handed back in its own
        // spelling.
        QTest::newRow("no reward: results at the end in listed order")
            << u"strategy_trades"_s
            << QStringList{u"bear_score"_s, u"id"_s, u"Market_Regime"_s, u"symbol"_s, u"exit_price"_s}
            << QStringList{u"id"_s, u"symbol"_s, u"Market_Regime"_s, u"exit_price"_s, u"bear_score"_s};
        // These names would all be moved in strategy_trades, which shows that the order rule
        // depends on the table and not on the column names alone.
        QTest::newRow("other table unchanged")
            << u"scanner_signals"_s << QStringList{u"pnl"_s, u"reward"_s, u"tp2"_s, u"tp"_s}
            << QStringList{u"pnl"_s, u"reward"_s, u"tp2"_s, u"tp"_s};
    }
    void columnOrder()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, ordered);
        QCOMPARE(orderTableColumns(table, columns), ordered);
    }

    // Joins the two rules above in one call. Here the column list comes before the table name, and
    // the last two arguments are again admin and subadmin.
    void visibleColumnsDropThenOrder()
    {
        // planned_risk falls out for both roles. A subadmin also loses entry_context_json, leaving
        // id, status, reward, which is then ordered to id, reward, status. An administrator keeps
        // entry_context_json, and status still ends up behind reward.
        const QStringList columns{u"id"_s, u"planned_risk"_s, u"status"_s, u"entry_context_json"_s, u"reward"_s};
        QCOMPARE(visibleTableColumns(columns, u"strategy_trades"_s, false, true),
                 (QStringList{u"id"_s, u"reward"_s, u"status"_s}));
        QCOMPARE(visibleTableColumns(columns, u"strategy_trades"_s, true, false),
                 (QStringList{u"id"_s, u"entry_context_json"_s, u"reward"_s, u"status"_s}));
    }

    void defaultSort_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("direction");
        QTest::newRow("scanner signals") << u"scanner_signals"_s << u"trend"_s << u"asc"_s;
        QTest::newRow("strategy trades") << u"strategy_trades"_s << u"id"_s << u"desc"_s;
        // Unlike the visibility rule, this lookup compares the table name as it stands: other
        // capitals miss the scanner_signals entry and get the general default, id descending.
        QTest::newRow("exact text only") << u"Scanner_Signals"_s << u"id"_s << u"desc"_s;
    }
    void defaultSort()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, direction);
        const TableSort sort = defaultTableSort(table);
        QCOMPARE(sort.column, column);
        QCOMPARE(sort.direction, direction);
    }

    // One typed text can give several values to search for, since stored codes and shown words
    // differ. The order of the values is part of the expectation.
    void searchValues_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("values");
        // Blank input gives an empty list, not a list with an empty text, so it can be told apart
        // from a real search value.
        QTest::newRow("blank") << u"en"_s << u"strategy_trades"_s << u"symbol"_s << u"  "_s << QStringList();
        // Case and runs of blanks are evened out before the text is compared with the "not set"
        // label, and a match gives the marker for a database null instead of the typed words.
        QTest::newRow("not set any case") << u"en"_s << u"strategy_trades"_s << u"exit_reason"_s << u"  NOT   set "_s
                                          << QStringList{u"__SQL_NULL__"_s};
        // Only the current language's own label for "not set" counts. Under Malay the English
        // words are ordinary text and come back as typed; the next row has the Malay words, which
        // do give the null marker.
        QTest::newRow("english not set in malay") << u"ms"_s << u"strategy_trades"_s << u"exit_reason"_s << u"not set"_s
                                                  << QStringList{u"not set"_s};
        QTest::newRow("malay not set") << u"ms"_s << u"strategy_trades"_s << u"exit_reason"_s << u"belum ditetapkan"_s
                                       << QStringList{u"__SQL_NULL__"_s};
        QTest::newRow("yes") << u"en"_s << u"users"_s << u"is_active"_s << u"yes"_s << QStringList{u"1"_s};
        QTest::newRow("No") << u"en"_s << u"users"_s << u"is_active"_s << u"No"_s << QStringList{u"0"_s};
        QTest::newRow("maybe") << u"en"_s << u"users"_s << u"is_active"_s << u"maybe"_s << QStringList{u"maybe"_s};
        QTest::newRow("regime code") << u"en"_s << u"strategy_trades"_s << u"market_regime"_s << u"ranging"_s
                                     << QStringList{u"RANGING"_s};
        // Both spellings are expected for status, the capital one first, so rows stored either way
        // can be found. The market_regime row above expects the capital code alone.
        QTest::newRow("closed both cases") << u"en"_s << u"strategy_trades"_s << u"status"_s << u"closed"_s
                                           << QStringList{u"CLOSED"_s, u"closed"_s};
        // Two values come back: the text with its outer blanks trimmed and the inner double blank
        // kept, then the code form, in which each run of blanks becomes one underscore.
        QTest::newRow("tag words") << u"en"_s << u"signals"_s << u"macd_tag"_s << u" golden  cross x "_s
                                   << QStringList{u"golden  cross x"_s, u"golden_cross_x"_s};
        QTest::newRow("symbol itself") << u"en"_s << u"strategy_trades"_s << u"symbol"_s << u" btc "_s
                                       << QStringList{u"btc"_s};
        // The quotes come back unchanged and in one piece: this function neither escapes nor
        // splits what was typed.
        QTest::newRow("injection text stays text") << u"en"_s << u"strategy_trades"_s << u"symbol"_s
                                                   << u"x' OR '1'='1"_s << QStringList{u"x' OR '1'='1"_s};
    }
    void searchValues()
    {
        QFETCH(QString, language);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, values);
        QCOMPARE(searchValuesForColumn(languageOf(language), table, column, typed), values);
    }

    // A regime's label in the language searches its code, whatever the language.
    void regimeLabelSearchesCode_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *name : {"en", "ms", "zh", "zh_Hant"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // A round trip: the label that the cell shows is typed into the search and must lead back to
    // the stored code. It fails if the display and the search take their labels from different
    // sources.
    void regimeLabelSearchesCode()
    {
        QFETCH(QString, language);
        const AppLocalizations &l10n = languageOf(language);
        const QString label = tableCellText(l10n, u"strategy_trades"_s, u"market_regime"_s, QJsonValue(u"RANGING"_s));
        // Outside English the label must differ from the code, otherwise an untranslated cell
        // would pass the round trip without testing anything. English is exempt, since there the
        // label may read like the code.
        QVERIFY(label != u"RANGING"_s || language == u"en");
        QCOMPARE(searchValuesForColumn(l10n, u"strategy_trades"_s, u"market_regime"_s, label),
                 QStringList{u"RANGING"_s});
    }

    // Pins the code lists by size and, for the MACD states, by their two ends. Adding or removing
    // a code means changing the numbers here; a swap in the middle of a list would not be noticed.
    // A column without codes gives an empty list.
    void knownCodes()
    {
        QCOMPARE(knownColumnCodes(u"market_regime"_s), (QStringList{u"TRENDING"_s, u"RANGING"_s, u"HIGH_VOLATILITY"_s}));
        QCOMPARE(knownColumnCodes(u"macd_tag"_s).size(), 69);
        QCOMPARE(knownColumnCodes(u"trend_status"_s).size(), 31);
        QVERIFY(knownColumnCodes(u"symbol"_s).isEmpty());
        QCOMPARE(macdStateCodes().size(), 37);
        QCOMPARE(macdStateCodes().first(), u"MACD_NEUTRAL"_s);
        QCOMPARE(macdStateCodes().last(), u"MACD_TREND_LONG_EXIT_WATCH"_s);
    }

    // The outcome depends on the column name and on whether the value is a JSON text or a number,
    // so the quotes inside the byte arrays matter: "\"3.0\"" is a text, 1234.5 a number.
    void cellFormat_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        // Decimal text loses its trailing zeros, 12.5000 to 12.5, and a point left with nothing
        // behind it goes too, 3.0 to 3. Text that already has grouping commas is left alone.
        QTest::newRow("plain decimal text") << u"score"_s << QByteArray("\"12.5000\"") << u"12.5"_s;
        QTest::newRow("bare point goes") << u"score"_s << QByteArray("\"3.0\"") << u"3"_s;
        QTest::newRow("grouped stays") << u"score"_s << QByteArray("\"1,234.5\"") << u"1,234.5"_s;
        QTest::newRow("entry price number") << u"entry_price"_s << QByteArray("1234.5") << u"1,234.50"_s;
        QTest::newRow("percent not a number") << u"threshold_pct"_s << QByteArray("\"abc\"") << u"-"_s;
        QTest::newRow("percent number") << u"win_rate_pct"_s << QByteArray("1.456") << u"1.46"_s;
        // The name fits both the price rule and the percent rule. The same 1.456 gives 1.46 under
        // win_rate_pct but keeps its three decimals here, so the price rule has to be tried first.
        QTest::newRow("pnl pct is price-like first") << u"pnl_pct"_s << QByteArray("1.456") << u"1.456"_s;
        // Undefined turns into an invalid QVariant, which an ordinary column shows as empty text,
        // while an unreadable value in a percent column shows as a dash.
        QTest::newRow("missing plain") << u"note"_s << QByteArray("<missing>") << QString();
        QTest::newRow("sl is price-like") << u"SL"_s << QByteArray("0.5") << u"0.50"_s;
    }
    void cellFormat()
    {
        QFETCH(QString, column);
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QCOMPARE(formatTableCellValue(column, jsonOf(value).toVariant()), text);
    }

    // Null and Undefined both count as missing and as equal to each other. The sign covers the
    // direction as well: descending turns the whole result round, so missing values are last when
    // ascending and first when descending.
    void compareValues_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("sign");
        QTest::newRow("both missing") << QByteArray("null") << QByteArray("<missing>") << true << 0;
        QTest::newRow("missing last ascending") << QByteArray("null") << QByteArray("1") << true << 1;
        QTest::newRow("missing first descending") << QByteArray("null") << QByteArray("1") << false << -1;
        QTest::newRow("other missing ascending") << QByteArray("1") << QByteArray("<missing>") << true << -1;
        QTest::newRow("numbers 10 after 9") << QByteArray("10") << QByteArray("9") << true << 1;
        // Two texts are compared as texts even when they look like numbers: '1' sorts before '9',
        // so "10" comes first, the reverse of the number row above.
        QTest::newRow("texts 10 before 9") << QByteArray("\"10\"") << QByteArray("\"9\"") << true << -1;
        QTest::newRow("descending negates") << QByteArray("10") << QByteArray("9") << false << -1;
        QTest::newRow("equal numbers") << QByteArray("2") << QByteArray("2.0") << false << 0;
    }
    void compareValues()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, ascending);
        QFETCH(int, sign);
        const int order = compareTableValues(jsonOf(a), jsonOf(b), ascending);
        // Only the sign of a comparison has meaning, so any negative or positive result is reduced
        // to -1 or 1 before the check.
        QCOMPARE(order < 0 ? -1 : order > 0 ? 1 : 0, sign);
    }

    // The tint depends on the regime, the theme and the user's choice of rising colour.
    // HIGH_VOLATILITY takes the falling colour, so it is red when green rises and green when red
    // rises; RANGING has a yellow shade for each theme.
    void regimeTint_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("redUp");
        QTest::addColumn<QColor>("tint"); // invalid: none
        // The lower-case regime shows that the code is matched regardless of case.
        QTest::newRow("ranging light") << u"strategy_trades"_s << QByteArray(R"({"market_regime":"ranging"})") << false
                                       << false << QColor(254, 248, 127);
        QTest::newRow("ranging dark") << u"strategy_trades"_s << QByteArray(R"({"market_regime":"RANGING"})") << true
                                      << false << QColor(92, 79, 18);
        QTest::newRow("volatile green up is red") << u"strategy_trades"_s
                                                  << QByteArray(R"({"market_regime":"HIGH_VOLATILITY"})") << false
                                                  << false << QColor(255, 206, 206);
        QTest::newRow("volatile red up is green") << u"strategy_trades"_s
                                                  << QByteArray(R"({"market_regime":"HIGH_VOLATILITY"})") << true
                                                  << true << QColor(31, 74, 44);
        QTest::newRow("trending none") << u"strategy_trades"_s << QByteArray(R"({"market_regime":"TRENDING"})") << false
                                       << false << QColor();
        QTest::newRow("other table none") << u"scanner_signals"_s << QByteArray(R"({"market_regime":"RANGING"})")
                                          << false << false << QColor();
        QTest::newRow("no regime none") << u"strategy_trades"_s << QByteArray(R"({"id":1})") << false << false
                                        << QColor();
    }
    void regimeTint()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, row);
        QFETCH(bool, dark);
        QFETCH(bool, redUp);
        QFETCH(QColor, tint);
        const MarketColors colors(redUp ? RisingColor::Red : RisingColor::Green);
        const std::optional<QColor> got = regimeRowTint(table, jsonOf(row), dark, colors);
        // No tint and an invalid QColor both compare as QColor(), which lets the rows write "none"
        // without an optional in the data table.
        QCOMPARE(got.value_or(QColor()), tint);
    }

    // What counts is whether signal_candle_time holds a value, not whether that value is truthy:
    // an absent key and null make a premium trade, while an empty text and 0 are values and do
    // not.
    void premiumTrade_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("premium");
        QTest::newRow("no key") << QByteArray(R"({"id":1})") << true;
        QTest::newRow("null") << QByteArray(R"({"signal_candle_time":null})") << true;
        QTest::newRow("empty text") << QByteArray(R"({"signal_candle_time":""})") << false;
        QTest::newRow("zero") << QByteArray(R"({"signal_candle_time":0})") << false;
    }
    void premiumTrade()
    {
        QFETCH(QByteArray, row);
        QFETCH(bool, premium);
        QCOMPARE(isPremiumTrade(jsonOf(row).toObject()), premium);
    }

    // "Entry Price", "ENTRY_PRICE" and "  entry_price " must all reach the same entry, so case,
    // outer blanks and the choice of blank or underscore are evened out before the lookup.
    void labelLookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<default>" when the fallback comes back
        QTest::newRow("spaced words") << u"en"_s << u"Entry Price"_s << u"Entry Price"_s;
        QTest::newRow("capitals") << u"en"_s << u"ENTRY_PRICE"_s << u"Entry Price"_s;
        QTest::newRow("blanks around") << u"en"_s << u"  entry_price "_s << u"Entry Price"_s;
        QTest::newRow("unknown key") << u"en"_s << u"no_such_column_x"_s << u"<default>"_s;
    }
    void labelLookup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const std::optional<QString> label = columnLabelOrDefault(LocaleTag::parse(locale), key, u"<default>"_s);
        QCOMPARE(label.value_or(u"<none>"_s), expected);
        // With no fallback given, an unknown key must give an empty optional, not an empty text.
        QCOMPARE(columnLabelOrDefault(LocaleTag::parse(locale), u"no_such_column_x"_s, std::nullopt), std::nullopt);
    }

    // For Chinese the script decides and the region is dropped: zh-Hant-TW gives zh_Hant, while
    // zh_Hans and plain zh share one key. Hyphens and underscores are both accepted as separators.
    void localeKeys_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::newRow("zh hans") << u"zh_Hans"_s << u"zh"_s;
        QTest::newRow("zh plain") << u"zh"_s << u"zh"_s;
        QTest::newRow("zh hant") << u"zh-Hant-TW"_s << u"zh_Hant"_s;
        QTest::newRow("malay") << u"ms_MY"_s << u"ms"_s;
    }
    void localeKeys()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QCOMPARE(localeLanguageKey(LocaleTag::parse(locale)), key);
    }

    // Another language's label differs from the English one where the catalogue has both.
    void labelsFollowLanguage()
    {
        // The optionals are dereferenced without a check, so entry_price must keep a label in the
        // catalogue for this test to be valid.
        const QString english = *columnLabelOrDefault(LocaleTag::parse(u"en"_s), u"entry_price"_s, std::nullopt);
        const QString traditional = *columnLabelOrDefault(LocaleTag::parse(u"zh_Hant"_s), u"entry_price"_s, std::nullopt);
        QVERIFY(english != traditional);
        // French stands for a language without labels of its own, for which the lookup falls back
        // to English.
        QCOMPARE(*columnLabelOrDefault(LocaleTag::parse(u"fr"_s), u"entry_price"_s, std::nullopt), english);
    }
};

// A core application is enough, as no widget or window is created here. The moc include below is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TableRulesTest)
#include "test_table_rules.moc"
