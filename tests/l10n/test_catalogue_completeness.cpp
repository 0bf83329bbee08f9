/*
 * Examines the translation tables as data: texts in four languages, equal markers, unique keys,
 * and the fixed size and order of two tables. The three tests that walk over allCatalogues()
 * gather their findings in a list and fail once at the end, so a single run names the affected
 * entries together. Adding or removing a message code or a column label also means changing the
 * numbers pinned here.
 */
#include <QSet>
#include <QTest>

#include "account/profile/active_devices_texts.h"
#include "alerts/brief/brief_texts.h"
#include "chart/chart_toolbar_texts.h"
#include "dashboard/page/dashboard_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/api_message_catalogue.h"
#include "l10n/catalogues.h"
#include "l10n/column_label_catalogue.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class CatalogueCompletenessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every Refresh of the app reads the same in Malay.
    void oneWordForRefresh()
    {
        // The current language is shared state that the text functions read. The texts are
        // therefore collected as strings while Malay is set.
        AppLocalizations::setCurrent(AppLanguage::Malay);
        const QStringList texts{dashboardText::refresh(), chartToolbarText::refresh(), briefText::refresh(),
                                activeDevicesText::refresh(AppLocalizations::current())};
        // English is restored before the comparisons, because a failing QCOMPARE leaves the slot
        // at once and would leave Malay set for the tests that follow.
        AppLocalizations::setCurrent(AppLanguage::English);
        for (const QString &text : texts)
            QCOMPARE(text, u"Segar Semula"_s);
    }

    void everyEntryHasFourLanguages();
    void markersAgreeAcrossLanguages();
    void keysAreUniqueWithinACatalogue();
    void messageCatalogueHoldsEveryCode();
    void columnLabelsKeepTheirOrderAndTableIds();
};

void CatalogueCompletenessTest::everyEntryHasFourLanguages()
{
    QStringList missing;
    for (const CatalogueInfo &catalogue : allCatalogues()) {
        // An empty catalogue would pass the inner loop without a single check, so it fails here.
        QVERIFY2(!catalogue.entries.empty(), qPrintable(catalogue.name));
        for (const CatalogueEntry &entry : catalogue.entries) {
            const LocalizedText &t = entry.text;
            const std::pair<const char *, QStringView> forms[] = {
                {"en", t.en}, {"ms", t.ms}, {"zh", t.zh}, {"zh_Hant", t.zhHant}};
            for (const auto &[name, text] : forms) {
                // Trimming makes a text of blanks count as missing.
                if (text.trimmed().isEmpty())
                    missing.append(catalogue.name + u" / "_s + entry.key + u" / "_s + QString::fromLatin1(name));
            }
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u"\n"_s)));
}

void CatalogueCompletenessTest::markersAgreeAcrossLanguages()
{
    QStringList wrong;
    for (const CatalogueInfo &catalogue : allCatalogues()) {
        for (const CatalogueEntry &entry : catalogue.entries) {
            // Word order differs between languages, so the marker lists are sorted before
            // comparing. They must agree in number as well as in name.
            QStringList english = templateMarkers(entry.text.en);
            english.sort();
            for (QStringView other : {entry.text.ms, entry.text.zh, entry.text.zhHant}) {
                QStringList markers = templateMarkers(other);
                markers.sort();
                if (markers != english)
                    wrong.append(catalogue.name + u" / "_s + entry.key + u": "_s + other);
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"\n"_s)));
}

void CatalogueCompletenessTest::keysAreUniqueWithinACatalogue()
{
    QStringList repeated;
    for (const CatalogueInfo &catalogue : allCatalogues()) {
        if (catalogue.name == u"composite label parts"_s)
            continue; // two parts per composite by design
        // The set stores views, not copies, so the catalogue's key text has to outlive it.
        QSet<QStringView> seen;
        for (const CatalogueEntry &entry : catalogue.entries) {
            if (seen.contains(entry.key))
                repeated.append(catalogue.name + u" / "_s + entry.key);
            seen.insert(entry.key);
        }
    }
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(u"\n"_s)));
}

void CatalogueCompletenessTest::messageCatalogueHoldsEveryCode()
{
    // 115 codes in 113 rows: two codes share the row of another. One row, "response_too_large",
    // is the client's own (an answer past the body limit), not a server code.
    QCOMPARE(apiMessageRows().size(), std::size_t(113));
    QSet<QStringView> codes;
    for (const CatalogueEntry &row : apiMessageRows())
        codes.insert(row.key);
    for (const ApiCodeAlias &alias : apiMessageAliases()) {
        // The rows are already in the set at this point, so an alias whose target does not exist
        // is caught here.
        QVERIFY2(codes.contains(alias.rowCode), qPrintable(alias.rowCode.toString()));
        codes.insert(alias.code);
    }
    // 113 rows and 2 aliases make 115. A set drops repeats, so a doubled code would lower the
    // number.
    QCOMPARE(codes.size(), 115);
    QVERIFY(codes.contains(u"response_too_large"));
}

void CatalogueCompletenessTest::columnLabelsKeepTheirOrderAndTableIds()
{
    const CatalogueSpan labels = columnLabelEntries();
    // The size is checked first because front() and the index below need a filled table. With 254
    // rows, size() - 20 is index 234.
    QCOMPARE(labels.size(), std::size_t(254));
    QCOMPARE(labels.front().key.toString(), u"id"_s);
    QCOMPARE(labels[labels.size() - 20].key.toString(), u"alert_events"_s);
    QCOMPARE(labels.back().key.toString(), u"trend_status"_s);
}

QTEST_GUILESS_MAIN(CatalogueCompletenessTest)
#include "test_catalogue_completeness.moc"
