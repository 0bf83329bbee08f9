/*
 * Checks the text that the file selector makes from the caller's groups of extensions, and its
 * answer to a method it does not offer. Each row pairs a list of groups with the expected filter,
 * and filter() wraps the list in the argument map that the function reads.
 */
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

#include "await.h"
#include "file_selector_service.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
QVariantMap group(const QString &label, const QStringList &extensions)
{
    return {{u"label"_s, label}, {u"extensions"_s, extensions}};
}
} // namespace

// The file selector's dialog filter built from the caller's groups.
class TestFileSelector final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filter_data()
    {
        QTest::addColumn<QVariantList>("groups");
        QTest::addColumn<QString>("filter");
        QTest::newRow("one group") << QVariantList{group(u"Contact attachment"_s, {u"pdf"_s, u"png"_s, u"json"_s})}
                                   << u"Contact attachment (*.pdf *.png *.json)"_s;
        QTest::newRow("two groups") << QVariantList{group(u"Images"_s, {u"png"_s}), group(u"Text"_s, {u"txt"_s})}
                                    << u"Images (*.png);;Text (*.txt)"_s;
        // Only a plain extension survives: the bare star, the entry with a space and a star and
        // the relative path are dropped, and "log" alone remains.
        QTest::newRow("wildcards and paths dropped")
            << QVariantList{group(u"Any"_s, {u"*"_s, u"txt *"_s, u"../x"_s, u"log"_s})} << u"Any (*.log)"_s;
        // The first group loses its only extension, so its label goes too and no separator is left
        // in front of "Logs".
        QTest::newRow("group left empty is dropped")
            << QVariantList{group(u"Bad"_s, {u"*"_s}), group(u"Logs"_s, {u"log"_s})} << u"Logs (*.log)"_s;
        // Qt's dialogs read the brackets as the list of patterns, so a label must not bring its
        // own: "All (*)" turns into "All *".
        QTest::newRow("brackets leave the label") << QVariantList{group(u"All (*)"_s, {u"csv"_s})}
                                                  << u"All * (*.csv)"_s;
        QTest::newRow("no groups") << QVariantList{} << QString();
    }

    void filter()
    {
        QFETCH(QVariantList, groups);
        QFETCH(QString, filter);
        QCOMPARE(shell::fileSelectorFilter({{u"acceptedTypeGroups"_s, groups}}), filter);
    }

    void otherMethodsAreRefused()
    {
        try {
            test::runTask(shell::fileSelectorHandler()(u"saveFile"_s, {}));
            QFAIL("expected a platform failure");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code(), u"not_implemented"_s);
        }
    }
};

QTEST_MAIN(TestFileSelector)
#include "test_file_selector.moc"
