#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "foundation/root/qt_translations.h"
#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Qt's own control texts follow the app language, and a change replaces the previous language.
class QtTranslationsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { applyQtTranslations(AppLanguage::English); }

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
        applyQtTranslations(AppLanguage::SimplifiedChinese);
        applyQtTranslations(language);
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
    }

    void traditionalDiffersFromSimplified()
    {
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
