/*
 * Checks the way back from what a user reads to what is stored: a search typed in the user's
 * language becomes the list of stored values or phrases to look for in one table column.
 * searchValuesForTableColumn is tested first with short fragments of labels and codes, then with
 * whole requirement sentences that must return to their stored English form. The last slot tests
 * the template matcher and the requirement reader directly. The lists are compared in order, so a
 * change in the order of results fails a row too.
 */
#include <QTest>

#include "l10n/state_table_search.h"
#include "l10n_test_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class StateTableSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchValues_data();
    void searchValues();
    void readsRequirementSentencesBack_data();
    void readsRequirementSentencesBack();
    void matchesTemplates();
};

void StateTableSearchTest::searchValues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    // Fixes the argument order to that of the columns, so each row below reads language, table,
    // column, search, expected.
    const auto row = [](const char *name, const QString &language, const QString &table, const QString &column,
                        const QString &search, const QStringList &expected) {
        QTest::newRow(name) << language << table << column << search << expected;
    };
    // A search of blanks must give nothing; as a plain substring test, empty text would match
    // every label.
    row("blanks only", u"en"_s, u"macd_states"_s, u"direction"_s, u"   "_s, {});
    // "not" is part of the label "Not set". That label covers two cases, the text NULL and a
    // missing database value, so a marker for the second is returned as well.
    row("label contains the text", u"en"_s, u"macd_states"_s, u"direction"_s, u"not"_s,
        {u"NULL"_s, u"__SQL_NULL__"_s});
    // The code itself matches as well as its label, and table and column names are accepted in any
    // case, the table with blanks around it.
    row("code equals the text", u"en"_s, u" MACD_STATES"_s, u"Direction"_s, u"null"_s, {u"NULL"_s, u"__SQL_NULL__"_s});
    row("malay label", u"ms"_s, u"macd_states"_s, u"direction"_s, u"belum"_s, {u"NULL"_s, u"__SQL_NULL__"_s});
    row("strong", u"en"_s, u"trend_states"_s, u"trend"_s, u"strong"_s, {u"STRONG UP"_s, u"STRONG DOWN"_s});
    row("strong in chinese", u"zh"_s, u"trend_states"_s, u"trend"_s, u"强势"_s, {u"STRONG UP"_s, u"STRONG DOWN"_s});
    row("requirement word", u"en"_s, u"trend_states"_s, u"reason"_s, u"candles"_s, {u"candles"_s});
    // The typed k is lower case while the label has K, so case is ignored for Latin letters inside
    // Chinese text too. The result is the English word, since that is what is stored.
    row("requirement word zh", u"zh"_s, u"trend_states"_s, u"reason"_s, u"k线"_s, {u"candles"_s});
    row("trend reason in malay", u"ms"_s, u"trend_states"_s, u"reason"_s, u"tiada corak"_s,
        {u"No directional pattern matched"_s});
    // The reason column holds composed sentences, so the results are fragments to look for inside
    // them, not whole values.
    row("collapse phrases", u"en"_s, u"market_collapse_states"_s, u"reason"_s, u"breadth"_s,
        {u"fast breadth="_s, u"breadth="_s});
    row("collapse phrase zh_Hant", u"zh_Hant"_s, u"market_collapse_states"_s, u"reason"_s, u"復甦"_s,
        {u"monitoring recovery"_s});
    // The misspelt code has the same label as the correct one, so rows stored under either
    // spelling must be found.
    row("both spellings", u"en"_s, u"reversal_states"_s, u"type"_s, u"reversal"_s, {u"reveral"_s, u"reversal"_s});
    // The text spans the stage and the start of the state, so it is matched against the complete
    // label and finds the three bullish states of that stage.
    row("macd tags by label", u"zh"_s, u"macd_states"_s, u"tag"_s, u"确认: 看涨"_s,
        {u"MACD_CONFIRM_BULL_EARLY_WATCH"_s, u"MACD_CONFIRM_BULL_PULLBACK"_s, u"MACD_CONFIRM_BULL_ZERO_BREAK"_s});
    row("macd tag by code", u"en"_s, u"macd_states"_s, u"tag"_s, u"macd_neutral"_s, {u"MACD_NEUTRAL"_s});
    row("exit reasons in malay", u"ms"_s, u"strategy_trades"_s, u"exit_reason"_s, u"sl"_s,
        {u"Trailing SL hit"_s, u"Protective SL hit"_s, u"SL hit"_s});
    row("alignment phrase", u"en"_s, u"trend_statuses"_s, u"intraday_direction"_s, u"bull"_s, {u"bull="_s});
    row("alignment phrase and code", u"zh"_s, u"trend_states"_s, u"intraday_direction"_s, u"做多"_s,
        {u"LONG"_s});
    // Both the full and the cut code are shown as "Pullback Down", so a search for that label has
    // to return the two of them.
    row("cut code searched too", u"en"_s, u"trend_statuses"_s, u"intraday_status"_s, u"pullback down"_s,
        {u"PULLBACK_DOWN"_s, u"PULLBACK_DOW"_s});
    // Composite labels such as "Reversal: Strong Sell" contain the text as well, so their codes
    // are returned along with the plain one.
    row("no null marker outside macd", u"en"_s, u"strategy_states"_s, u"status"_s, u"strong sell"_s,
        {u"STRONG_SELL"_s, u"STRONG_SELL_TD13"_s, u"STRONG_SELL_TD9"_s, u"REVERSAL_STRONG_SELL"_s});
    row("unknown table", u"en"_s, u"orders"_s, u"status"_s, u"open"_s, {});
}

void StateTableSearchTest::searchValues()
{
    QFETCH(QString, language);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    QCOMPARE(searchValuesForTableColumn(test::language(language), table, column, search), expected);
}

void StateTableSearchTest::readsRequirementSentencesBack_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    // The English form expected back, whichever language the sentence was typed in.
    const QString stored = u"Insufficient pro-grade trend history: 4h candles 120/200"_s;
    QTest::newRow("english any case") << u"en"_s << u"insufficient pro-grade trend history: 4h candles 120/200"_s
                                      << QStringList{stored};
    QTest::newRow("simplified chinese") << u"zh"_s << u"专业级趋势历史不足：4h K线 120/200"_s << QStringList{stored};
    // Each piece is converted on its own and joined again with a comma and a blank; the full-width
    // colon and the outer blanks disappear.
    QTest::newRow("traditional chinese, two pieces")
        << u"zh_Hant"_s << u" 專業級趨勢歷史不足：4h K線 120/200, 1d K線 30/60 "_s
        << QStringList{u"Insufficient pro-grade trend history: 4h candles 120/200, 1d candles 30/60"_s};
    QTest::newRow("malay") << u"ms"_s << u"Sejarah trend gred pro tidak mencukupi: 4h lilin 120/200"_s
                           << QStringList{stored};
}

void StateTableSearchTest::readsRequirementSentencesBack()
{
    QFETCH(QString, language);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    // Table and column are fixed, because these rows vary only the language and the sentence.
    QCOMPARE(searchValuesForTableColumn(test::language(language), u"trend_states"_s, u"reason"_s, search), expected);
}

void StateTableSearchTest::matchesTemplates()
{
    // Captured texts come back in the order of this list: __X__ first, then __Y__.
    const QStringList placeholders{u"__X__"_s, u"__Y__"_s};
    // The fixed parts match in any case, so "A 1 B 22" fits and gives 1 and 22. The parentheses
    // around the braces keep their comma from splitting the macro arguments.
    QCOMPARE(matchTextTemplate(u"a __X__ b __Y__"_s, u"A 1 B 22"_s, placeholders),
             std::optional<QStringList>({u"1"_s, u"22"_s}));
    // Brackets and points in a template are literal text, so they must not act as pattern syntax.
    QCOMPARE(matchTextTemplate(u"(x) __X__. [__Y__]"_s, u"(x) 5. [*]"_s, placeholders),
             std::optional<QStringList>({u"5"_s, u"*"_s}));
    QCOMPARE(matchTextTemplate(u"a __X__ b __Y__"_s, u"a 1 c 2"_s, placeholders), std::nullopt);
    // A placeholder needs at least one character; with nothing after "a " the template does not
    // match.
    QCOMPARE(matchTextTemplate(u"a __X__"_s, u"a "_s, {u"__X__"_s}), std::nullopt);
    // The opening words are right but "oops" is no requirement, so the sentence is not read back.
    QCOMPARE(storedRequirementText(AppLocalizations::english(), u"Insufficient pro-grade trend history: oops"_s),
             std::nullopt);
}

QTEST_GUILESS_MAIN(StateTableSearchTest)
#include "test_state_table_search.moc"
