#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "../../standin/exchange_https.h"
#include "foundation/navigation/messenger.h"
#include "foundation/net/api_base_url.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_panel_fixture.h"
#include "intelligence_standin_kit.h"
#include "l10n/app_localizations.h"
#include "log_capture.h"
#include "panels/scanner/intelligence/export/history_coverage_caption.h"
#include "panels/scanner/intelligence/export/scanner_export.h"
#include "panels/scanner/intelligence/export/scanner_export_actions.h"
#include "panels/scanner/intelligence/filters/intelligence_controls.h"
#include "panels/scanner/intelligence/intelligence_header.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::IntelligencePanelFixture;
using vantorel::test::settle;

// Lets the language be a test-data column that QFETCH can read back.
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
const QString kDemo = u"demo@vantorel.local"_s;
// Compared word for word, so the checks on it need English, which cleanup() restores after a test
// that switched the language.
const QString kFailed = u"Could not export the file. Please try again."_s;

// How the save panel answers: a place, a cancel, or a place that cannot be written.
enum class Answer { Path, Cancel, Unwritable };
} // namespace
// Has to stand at global scope, because the macro specialises a template of Qt's; the enum is
// still reachable here from the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

// The panel's exports against the stand-in: the CSV and the picture saved, cancelled and failing,
// and the header's menu.
class ScannerExportStandinTest final : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::StandinProcess> m_standin;
    std::unique_ptr<IntelligencePanelFixture> m_fixture;
    QString m_token;
    // One directory serves the whole run and is deleted with the test object, so a file saved by
    // one row is still there for the next until answer() removes it.
    QTemporaryDir m_dir;
    QString m_suggested;
    int m_asked = 0;

    // Signs in and stores the record before the panel is opened, so that the panel starts from
    // both: a record with the view "leaders" leads to the leaders export in csv(). The fixture
    // owns the panel, so the reference is good until cleanup() drops the fixture.
    ScannerIntelligencePanel &open(const QString &record, QSize size = {1000, 800})
    {
        test::runTask(m_fixture->stores.session.signInSession(
            {.token = m_token, .email = kDemo, .timezone = u"Asia/Singapore"_s}));
        m_fixture->stores.store(record);
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        // Waits for data first and for the end of loading second, since a loading flag that is
        // down does not by itself show that data has arrived. Timeouts are ignored here: after up
        // to a minute for each wait the panel is returned as it is, and the caller's own checks
        // have to notice.
        std::ignore = QTest::qWaitFor([&] { return panel.state().fields().data.has_value(); }, 60000);
        std::ignore = QTest::qWaitFor([&] { return !panel.state().fields().loading; }, 60000);
        settle();
        return panel;
    }
    // Answers the save panel; returns where a saved file lands.
    QString answer(Answer how, const QString &name)
    {
        // The unwritable place is the directory itself, which cannot be opened as a file for
        // writing. It fails the same way for any user, unlike a file with its permissions taken
        // away.
        const QString target = how == Answer::Unwritable ? m_dir.path() : m_dir.filePath(name);
        // The rows of one test share a name. Without this, the export.csv written by the "saved"
        // row would still exist in the "cancelled" row and break its check that no file is there.
        QFile::remove(m_dir.filePath(name));
        // Replaces any handler set before and stays in place until the next call or cleanup(). The
        // coroutine has no co_await, so it reads its captures and finishes within the call itself.
        PlatformChannel::setHandler(platform::kFileSelector,
                                    [this, how, target](QString method, QVariantMap arguments) -> QCoro::Task<QVariant> {
                                        if (method != u"getSavePath")
                                            throw PlatformException(u"not_implemented"_s, method);
                                        ++m_asked;
                                        m_suggested = arguments.value(u"suggestedName"_s).toString();
                                        // An invalid QVariant stands for a cancelled panel;
                                        // otherwise the chosen path is the answer.
                                        co_return how == Answer::Cancel ? QVariant() : QVariant(target);
                                    });
        return m_dir.filePath(name);
    }
    Messenger *messenger() const { return m_fixture->root->messenger(); }
    QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so the caller's check of the contents fails
        // instead of this helper.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Expects the save panel to have been asked exactly once since init(), then checks what each
    // answer must leave behind. A failed check returns from this helper alone, and the calling
    // test goes on to its next line.
    void checkOutcome(Answer how, const QString &path, const test::LogCapture &log)
    {
        QCOMPARE(m_asked, 1);
        switch (how) {
        case Answer::Path:
            QVERIFY(QFile::exists(path));
            QVERIFY(!messenger()->isShowingMessage());
            break;
        case Answer::Cancel:
            QVERIFY(!QFile::exists(path));
            // Pending work runs first, so that a message arriving late would be seen by the next
            // check.
            settle();
            QVERIFY(!messenger()->isShowingMessage());
            QVERIFY(!log.lines.join(u'\n').contains(u"export failed"_s));
            break;
        case Answer::Unwritable:
            // The failed write is reported some time after the answer, so the message is waited
            // for. Its text and the log are read after that.
            QTRY_VERIFY(messenger()->isShowingMessage());
            QCOMPARE(messenger()->currentText(), kFailed);
            QVERIFY(messenger()->isTimed());
            QVERIFY(log.lines.join(u'\n').contains(u"Scanner Intelligence export failed: "_s));
            break;
        }
    }

private Q_SLOTS:
    // Starts the one server process for all tests and fills in the token that open() signs in
    // with. If this fails, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(test::startScannerStandin(m_standin, m_token)); }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // The server outlives each test, so settings made through its controls are put back before
        // every test and row.
        QVERIFY(m_standin->resetControls());
        m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_fixture = std::make_unique<IntelligencePanelFixture>();
        m_asked = 0;
        m_suggested.clear();
    }
    void cleanup()
    {
        // The handler holds a pointer to this object and counts into its fields, so it is taken
        // out before the fixture goes.
        PlatformChannel::setHandler(platform::kFileSelector, {});
        m_fixture.reset();
        // Theme and language belong to the whole process, not to the fixture. Left as shots() or
        // menuEntries() set them, they would change the texts later tests compare.
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void csv_data()
    {
        QTest::addColumn<Answer>("how");
        QTest::newRow("saved") << Answer::Path;
        QTest::newRow("cancelled: no file, no message") << Answer::Cancel;
        QTest::newRow("unwritable: the message") << Answer::Unwritable;
    }
    void csv()
    {
        QFETCH(Answer, how);
        ScannerIntelligencePanel &panel = open(u"{\"view\":\"leaders\",\"window_hours\":24}"_s);
        // Taken from the same fields the export reads and before it starts, so the file can be
        // compared with them. They must not be empty, as an export without rows never reaches the
        // save panel.
        const QList<QJsonObject> rows = exportRows(panel.state().fields());
        QVERIFY(!rows.isEmpty());
        const QString path = answer(how, u"export.csv"_s);
        test::LogCapture log;
        panel.state().onIntelligenceMenuSelected(u"csv"_s);
        QTRY_COMPARE(m_asked, 1);
        // The name carries the view, "all" in the place where a picture of one coin has its
        // symbol, and a number that changes from run to run, so just its digits are checked.
        QVERIFY(QRegularExpression(u"^scanner-leaders-all-\\d+\\.csv$"_s).match(m_suggested).hasMatch());
        checkOutcome(how, path, log);
        if (how != Answer::Path)
            return;
        const QByteArray bytes = readAll(path);
        // The three bytes are the UTF-8 byte order mark, followed directly by the first quoted
        // column name.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"export_view\""));
        // The export's own time, then the rest as the rows give it.
        const QString text = QString::fromUtf8(bytes);
        const QString stamp = text.section(u"\r\n"_s, 1, 1).section(u"\",\""_s, 5, 5);
        QVERIFY(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"_s).match(stamp).hasMatch());
        // The export time cannot be known beforehand, so the expected text is built with the time
        // read from the file, and then every byte has to agree. The 24 hours, the time zone and
        // the view repeat what open() was given.
        QCOMPARE(bytes, buildScannerCsv(stamp, 24, rows, std::nullopt, panel.state().fields().timeframe,
                                        u"Asia/Singapore"_s, u"leaders"_s)
                            .toUtf8());
        // Line breaks stand between lines and not after the last: a header and 3 rows make 4 lines
        // with 3 breaks, the same number as the rows.
        QCOMPARE(text.count(u"\r\n"_s), rows.size());
    }

    void noRowsNoFile()
    {
        ScannerIntelligencePanel &panel = open(u"{\"view\":\"confluence\",\"window_hours\":24}"_s);
        // The filter names a coin that should match nothing, which leaves the export with no rows
        // although the panel itself has loaded.
        panel.state().update([](ScannerIntelligenceFields &f) { f.rotationSymbolFilter = u"NOSUCHCOIN"_s; });
        // A working place is offered all the same, so that an unwanted request would be counted
        // and would not fail for lack of a handler.
        answer(Answer::Path, u"none.csv"_s);
        panel.state().onIntelligenceMenuSelected(u"csv"_s);
        settle();
        QCOMPARE(m_asked, 0);
        QVERIFY(!messenger()->isShowingMessage());
    }

    void image_data()
    {
        QTest::addColumn<Answer>("how");
        QTest::newRow("saved") << Answer::Path;
        QTest::newRow("cancelled: no file, no message") << Answer::Cancel;
        QTest::newRow("unwritable: the message") << Answer::Unwritable;
    }
    void image()
    {
        QFETCH(Answer, how);
        ScannerIntelligencePanel &panel =
            open(u"{\"view\":\"replay\",\"symbol\":\"BTCUSDT\",\"window_hours\":24,\"timeframe\":\"15m\"}"_s);
        // What the panel shows while capturing: the caption, not the controls.
        QList<bool> captionShown;
        QList<bool> controlsShown;
        // Events are run before each reading, so that showing, hiding and layout posted in answer
        // to the change are done when visibility is asked.
        connect(&panel.state(), &ScannerIntelligenceState::changed, this, [&] {
            QCoreApplication::processEvents();
            captionShown.append(panel.exportCaption()->isVisible());
            controlsShown.append(panel.controls()->isVisible());
        });
        const QString path = answer(how, u"export.png"_s);
        test::LogCapture log;
        panel.state().onIntelligenceMenuSelected(u"image"_s);
        // The flag goes up within the menu call itself, before the event loop runs again.
        QVERIFY(panel.state().fields().capturingImage);
        QTRY_COMPARE(m_asked, 1);
        // By the time the save panel has been asked, the capture is over and the controls are
        // back; the user does not choose a place while the panel is in its capture look.
        QVERIFY(!panel.state().fields().capturingImage);
        // Two entries mean exactly two changes of state between the menu choice and the save
        // panel: flag up, with the caption in place of the controls, and flag down, with the
        // controls back.
        QCOMPARE(captionShown, (QList<bool>{true, false}));
        QCOMPARE(controlsShown, (QList<bool>{false, true}));
        QVERIFY(QRegularExpression(u"^scanner-replay-BTCUSDT-\\d+\\.png$"_s).match(m_suggested).hasMatch());
        checkOutcome(how, path, log);
        if (how != Answer::Path)
            return;
        QImage picture;
        QVERIFY(picture.loadFromData(readAll(path), "PNG"));
        // The picture has twice the area's width and height, so an area of 900 by 600 gives 1800
        // by 1200 pixels.
        QCOMPARE(picture.size(), panel.captureArea()->size() * 2);
        // The surface colour under everything: the top left corner is never transparent.
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 255);
    }

    void aFailedCaptureClearsTheFlag()
    {
        ScannerIntelligencePanel &panel =
            open(u"{\"view\":\"replay\",\"symbol\":\"BTCUSDT\",\"window_hours\":24,\"timeframe\":\"15m\"}"_s);
        answer(Answer::Path, u"never.png"_s);
        test::LogCapture log;
        // No area to render: the capture gives nothing.
        QCoro::Task<> run = exportScannerImage(panel.state(), nullptr);
        // The coroutine has already run up to its first suspension when the call returns, so the
        // flag can be checked at once.
        QVERIFY(panel.state().fields().capturingImage);
        QTRY_VERIFY(messenger()->isShowingMessage());
        QVERIFY(!panel.state().fields().capturingImage);
        QCOMPARE(messenger()->currentText(), kFailed);
        QVERIFY(log.lines.join(u'\n').contains(u"Scanner Intelligence export failed: chart could not be captured"_s));
        // The failure comes before the save panel, although answer() had a valid place ready.
        QCOMPARE(m_asked, 0);
        // With the flag down again the controls return, so a failed capture does not leave the
        // panel in its capture look.
        QVERIFY(panel.controls()->isVisible());
    }

    void menuEntries_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("English") << AppLanguage::English
                                 << QStringList{u"Export CSV"_s, u"Save chart image"_s,
                                                u"Scanner Intelligence alert rules"_s}
                                 << u"Export and alert controls"_s;
        QTest::newRow("Malay") << AppLanguage::Malay
                               << QStringList{u"Eksport CSV"_s, u"Simpan imej carta"_s,
                                              u"Peraturan amaran Kecerdasan Pengimbas"_s}
                               << u"Eksport dan kawalan amaran"_s;
        QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese
                                            << QStringList{u"导出 CSV"_s, u"保存图表图片"_s, u"扫描智能提醒规则"_s}
                                            << u"导出和提醒控制"_s;
        QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese
                                             << QStringList{u"匯出 CSV"_s, u"儲存圖表圖片"_s, u"掃描智能提醒規則"_s}
                                             << u"匯出和提醒控制"_s;
    }
    void menuEntries()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, labels);
        // Set before the panel is opened, so that its header and menu are built in this language.
        AppLocalizations::setCurrent(language);
        ScannerIntelligencePanel &panel = open(u"{\"view\":\"leaders\",\"window_hours\":24}"_s);
        QToolButton *button = panel.header()->menuButton();
        QVERIFY(button->isVisible());
        QTEST(button->toolTip(), "tooltip");
        QMenu *menu = panel.header()->menu();
        // The menu is never opened here, so its signal is raised by hand to let whatever prepares
        // the entries run first.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QStringList got;
        QStringList values;
        for (QAction *action : menu->actions()) {
            got.append(action->text());
            // Takes everything after the first colon of the object name: a name ending in ":csv"
            // gives "csv", and one without a colon gives an empty string, which the comparison
            // below would catch.
            values.append(action->objectName().section(u':', 1));
        }
        QCOMPARE(got, labels);
        QCOMPARE(values, (QStringList{u"csv"_s, u"image"_s, u"alerts"_s}));
        // Choosing an entry runs it: "csv" asks for a place.
        answer(Answer::Cancel, u"menu.csv"_s);
        menu->actions().at(0)->trigger();
        QTRY_COMPARE(m_asked, 1);
    }

    // Looked at by eye: the open menu over the panel, the exported picture of Signal Replay and the
    // message of a failed save.
    void shots_data() { test::addShotRows(AppLanguage::SimplifiedChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotName(u"scanner_export"_s, theme, language, width);
        ScannerIntelligencePanel &panel = open(
            u"{\"view\":\"replay\",\"symbol\":\"BTCUSDT\",\"window_hours\":24,\"timeframe\":\"15m\"}"_s,
            {width, 900});
        QWidget *window = m_fixture->root.get();
        QToolButton *button = panel.header()->menuButton();
        QMenu *menu = panel.header()->menu();
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        settle();
        // A popup is a window of its own and is missing from the grab of the main window, so it is
        // grabbed separately and painted on top.
        QPixmap both = window->grab();
        {
            QPainter painter(&both);
            // The screen keeps a popup inside it; the window stands for the screen here.
            QPoint at = window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0)));
            // Keeps the right edge inside the picture: in a window 400 wide, a menu 180 wide at x
            // 300 moves to 220.
            at.setX(std::min(at.x(), window->width() - menu->width()));
            painter.drawPixmap(at, menu->grab());
        }
        QVERIFY(both.save(name + u"_menu.png"_s));
        menu->hide();
        settle();
        const QString target = name + u"_image.png"_s;
        // Pictures from an earlier run may still be there, and the wait below would then end
        // before anything was saved.
        QFile::remove(target);
        // Answers any method with the target and counts nothing, as the file itself is the proof
        // here. answer() replaces it further down.
        PlatformChannel::setHandler(platform::kFileSelector,
                                    [target](QString, QVariantMap) -> QCoro::Task<QVariant> { co_return target; });
        panel.state().onIntelligenceMenuSelected(u"image"_s);
        QTRY_VERIFY(QFile::exists(target));
        QImage picture;
        // A file exists from the moment it is created, so loading is retried until the whole
        // picture can be read.
        QTRY_VERIFY(picture.load(target, "PNG"));
        QCOMPARE(picture.width(), panel.captureArea()->width() * 2);
        // And the message a failed save leaves, in words.
        answer(Answer::Unwritable, u"failed.csv"_s);
        // This relies on the replay view having rows, since an export without rows ends with no
        // request and no message.
        panel.state().onIntelligenceMenuSelected(u"csv"_s);
        QTRY_VERIFY(messenger()->isShowingMessage());
        settle();
        QVERIFY(window->grab().save(name + u"_failure.png"_s));
    }

    void noMenuInBreakoutLifecycle()
    {
        ScannerIntelligencePanel &panel = open(u"{\"view\":\"leaders\",\"window_hours\":24}"_s);
        QVERIFY(panel.header()->menuButton()->isVisible());
        // The button was visible a moment ago, so its absence below comes from the change of view
        // alone.
        panel.state().update([](ScannerIntelligenceFields &f) { f.view = IntelligenceView::RecentBreakouts; });
        settle();
        QVERIFY(!panel.header()->menuButton()->isVisible());
    }

    void anUnknownEntryDoesNothing()
    {
        ScannerIntelligencePanel &panel = open(u"{\"view\":\"leaders\",\"window_hours\":24}"_s);
        answer(Answer::Path, u"unknown.csv"_s);
        int changes = 0;
        // Connected after open() has finished, so changes made by the load are not counted.
        connect(&panel.state(), &ScannerIntelligenceState::changed, this, [&] { ++changes; });
        // "CSV" differs from a real entry in case alone, which shows that entries are matched
        // exactly.
        for (const QString &value : {u"pdf"_s, u"CSV"_s, QString()})
            panel.state().onIntelligenceMenuSelected(value);
        settle();
        QCOMPARE(m_asked, 0);
        QCOMPARE(changes, 0);
        QVERIFY(!messenger()->isShowingMessage());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

// Supplies main() with an application object and runs the slots. The include below it is needed
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(ScannerExportStandinTest)
#include "test_scanner_export_standin.moc"
