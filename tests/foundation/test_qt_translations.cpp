/*
 * Checks that Qt's standard button texts and a chart header's title change with the app language.
 * Two language states are involved, set through AppLocalizations and applyQtTranslations, and they
 * outlast a single test, so cleanup returns both to English. The title test switches both while a
 * header is on screen, whereas the button tests switch only the Qt side and build their boxes
 * afterwards.
 */
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "chart/chart_card_header.h"
#include "foundation/root/qt_translations.h"
#include "foundation/settings/app_language.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Qt's own control texts follow the app language, and a change replaces the previous language.
class QtTranslationsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot after every test function and data row, even a failed one, so no row
    // inherits the language of the one before.
    void cleanup()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyQtTranslations(AppLanguage::English);
    }

    // A title shown while the language changes reads as the new language, whichever pair it is.
    void titlesFollowALiveSwitch_data()
    {
        QTest::addColumn<AppLanguage>("from");
        QTest::addColumn<AppLanguage>("to");
        QTest::addColumn<QString>("title");
        QTest::newRow("malay to english") << AppLanguage::Malay << AppLanguage::English << u"Do Vuvov"_s;
        QTest::newRow("english to malay") << AppLanguage::English << AppLanguage::Malay << u"Carta Saya"_s;
        QTest::newRow("simplified to english") << AppLanguage::SimplifiedChinese << AppLanguage::English
                                               << u"Do Vuvov"_s;
        QTest::newRow("malay to traditional") << AppLanguage::Malay << AppLanguage::TraditionalChinese << u"我的圖表"_s;
        QTest::newRow("traditional to simplified") << AppLanguage::TraditionalChinese << AppLanguage::SimplifiedChinese
                                                   << u"我的图表"_s;
    }
    void titlesFollowALiveSwitch()
    {
        QFETCH(AppLanguage, from);
        QFETCH(AppLanguage, to);
        QFETCH(QString, title);
        const auto switchTo = [](AppLanguage language) {
            AppLocalizations::setCurrent(language);
            applyQtTranslations(language);
        };
        switchTo(from);
        QWidget window;
        // The window owns the header, so it is destroyed with the window at the end of the row.
        auto *header = new ChartCardHeader({}, {}, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *label = header->findChild<QLabel *>(u"my-chart-title"_s);
        QVERIFY(label);
        switchTo(to);
        // Retries while the event loop runs, because the new text may only arrive once a language
        // change event is delivered.
        QTRY_COMPARE(label->text(), title);
    }

    void buttonTexts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("english") << AppLanguage::English << u"Cancel"_s;
        QTest::newRow("simplified chinese") << AppLanguage::SimplifiedChinese << u"取消"_s;
        QTest::newRow("traditional chinese") << AppLanguage::TraditionalChinese << u"取消"_s;
        QTest::newRow("malay keeps english") << AppLanguage::Malay << u"Cancel"_s;
    }
    void buttonTexts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, cancel);
        // Starting from Chinese exposes leftovers: in the Malay row, a translation still installed
        // would give 取消 instead of Cancel.
        applyQtTranslations(AppLanguage::SimplifiedChinese);
        applyQtTranslations(language);
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        // Button texts can carry a shortcut marker, so "&Cancel" has to become "Cancel" before
        // comparing.
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
    }

    void traditionalDiffersFromSimplified()
    {
        // Save is used because Cancel is 取消 in both scripts and could not tell them apart.
        applyQtTranslations(AppLanguage::SimplifiedChinese);
        QDialogButtonBox simplified(QDialogButtonBox::Save);
        applyQtTranslations(AppLanguage::TraditionalChinese);
        QDialogButtonBox traditional(QDialogButtonBox::Save);
        QCOMPARE(simplified.button(QDialogButtonBox::Save)->text().remove(u'&'), u"保存"_s);
        QCOMPARE(traditional.button(QDialogButtonBox::Save)->text().remove(u'&'), u"儲存"_s);
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "test_qt_translations.moc"
