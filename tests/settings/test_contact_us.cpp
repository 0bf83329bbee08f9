#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "auth_fixture.h"
#include "foundation/navigation/messenger.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "l10n/app_localizations.h"
#include "settings/contact_support_email.h"
#include "settings/contact_us_controller.h"
#include "settings/contact_us_screen.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::AuthFixture;
using vantorel::test::StandinProcess;

namespace {
const QString kUser = u"setup@vantorel.local"_s;
const QString kSubmitted = u"Your request has been submitted to support."_s;
// Ends in a space because the tests append the reason directly. A message with this prefix comes
// from a submission; the refusals shown while picking a file carry the reason alone.
const QString kRefused = u"Unable to submit contact request: "_s;
// 5 * 1024 * 1024 is 5,242,880 bytes, and the limit is inclusive: picking() expects a file of this
// size to be kept and one of 5,242,881 to be refused.
constexpr qint64 kLimit = 5 * 1024 * 1024;
// The length is passed because the data holds zero bytes, at which a conversion from a plain C
// string would stop. The literal is split because E is a hexadecimal digit and would otherwise be
// read as part of the escape before it.
const QByteArray kElf("\x7f" "ELF\x02\x01\x01\0\0\0\0\0", 12);
} // namespace

// Contact Us against the stand-in: the prefill, the support address, picking and refusing files,
// the checks under the fields, sending with and without a file, refusals, the busy form and
// the choices' arrangement.
class TestContactUs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void prefillsOnceAndFollowsTheSupportAddress();
    void copiesTheSupportAddress();
    void picking_data();
    void picking();
    void checksUnderTheFields_data();
    void checksUnderTheFields();
    void sendsAndCloses_data();
    void sendsAndCloses();
    void fileGrownAfterThePickIsRefused();
    void serverRefusalsKeepTheForm_data();
    void serverRefusalsKeepTheForm();
    void busyWhileSending();
    void choicesSideBySideFrom560_data();
    void choicesSideBySideFrom560();

private:
    ContactUsScreen *show();
    void signIn(std::optional<QString> supportEmail);
    QString writeFile(const QString &name, const QByteArray &content);
    void pick(const QString &path);
    void fill(const QString &description = u"The chart stops after a minute."_s);
    // Gives null when the screen has no child of that type and name, and the callers use the
    // result unchecked. A live screen is required, so it must not be called once m_screen has
    // turned null.
    template <typename T>
    T *find(const QString &key) const { return m_screen->findChild<T *>(key); }
    QString message() const { return Messenger::current() ? Messenger::current()->currentText() : QString(); }
    QJsonArray received();
    // Requests of this test alone: the stand-in's log runs across the whole test case.
    int sent() { return m_standin.requestCount(u"/contact-requests"_s) - m_sentBefore; }

    // Declared ahead of m_app so that it is destroyed after it: members go in reverse order, and
    // the application is set up with this process's address.
    StandinProcess m_standin;
    std::unique_ptr<AuthFixture> m_app;
    QTemporaryDir m_dir;
    // A guarded pointer that does not own the screen. It becomes null when the screen is deleted,
    // which is how the tests tell a closed form from one still open.
    QPointer<ContactUsScreen> m_screen;
    // The path the file selector answers with at its next call. Empty stands for a selector closed
    // without a choice.
    QString m_nextPick;
    // Counts calls to the file selector, including those it answers with nothing or rejects, since
    // the handler increments it before looking at the arguments.
    int m_picks = 0;
    int m_sentBefore = 0;
};

void TestContactUs::initTestCase()
{
    // The tests compare whole sentences, so the language is fixed before any screen is built.
    AppLocalizations::setCurrent(AppLanguage::English);
    // The process has to be running before its address is used for the application below. If it
    // fails to start, its output becomes the failure text and Qt Test runs none of the test
    // functions.
    QVERIFY2(m_standin.start(), m_standin.output().constData());
    m_app = std::make_unique<AuthFixture>(m_standin.backendUrl());
    QVERIFY(m_dir.isValid());
}

void TestContactUs::init()
{
    m_standin.resetControls();
    m_standin.control("POST", u"/control/contact"_s, {{u"configured"_s, true}});
    // No support address on the account, so a test that wants one signs in again with it;
    // otherwise the screen shows the built-in address.
    signIn(std::nullopt);
    m_picks = 0;
    m_nextPick.clear();
    m_sentBefore = m_standin.requestCount(u"/contact-requests"_s);
}

void TestContactUs::cleanup()
{
    // The handler captures this test object and reads its fields, so it is taken out before the
    // screen goes.
    PlatformChannel::setHandler(platform::kFileSelector, {});
    m_app->navigator().replaceAll(new QWidget);
    // The confirmation of a sent request outlives its screen. Left in place, it would be read by
    // message() in the next test.
    if (Messenger *messenger = Messenger::current())
        messenger->clearAll();
    // Deletion may come only after the event loop has run, so this waits for it. Without the wait
    // an old screen could still be alive when the next test builds its own.
    QTRY_VERIFY(!m_screen);
}

void TestContactUs::signIn(std::optional<QString> supportEmail)
{
    // May be called again while a screen is open; prefillsOnceAndFollowsTheSupportAddress() uses
    // this to change the support address under a form already shown.
    m_app->signInAs(m_standin, kUser, {.name = u"Ada Lovelace"_s, .supportEmail = std::move(supportEmail)});
}

ContactUsScreen *TestContactUs::show()
{
    m_screen = new ContactUsScreen(m_app->services);
    PlatformChannel::setHandler(platform::kFileSelector, [this](QString method, QVariantMap arguments) -> QCoro::Task<QVariant> {
        ++m_picks;
        // The selector is offered one group: the accepted types under their label.
        const QVariantMap group{{u"label"_s, u"Contact attachment"_s},
                                {u"extensions"_s, QStringList{u"pdf"_s, u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s,
                                                              u"txt"_s, u"log"_s, u"csv"_s, u"json"_s}}};
        // A call with another method, label or list of types throws instead of answering. The
        // comparison includes the order of the extensions, so a change to the accepted types makes
        // the tests that pick a file fail here.
        if (method != u"openFile" || arguments.value(u"acceptedTypeGroups"_s).toList() != QVariantList{group})
            throw PlatformException(u"bad_arguments"_s, u"unexpected file selector call"_s);
        // An invalid QVariant, not an empty string, reports that nothing was chosen.
        co_return m_nextPick.isEmpty() ? QVariant() : QVariant(m_nextPick);
    });
    m_app->navigator().push(m_screen.data());
    return m_screen.data();
}

QString TestContactUs::writeFile(const QString &name, const QByteArray &content)
{
    // Writes into the shared folder and replaces a file of the same name, which is how a file
    // grows after it was picked. The data is flushed when the QFile goes out of scope, before the
    // caller uses the path. An empty result means the file could not be opened.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content);
    return path;
}

void TestContactUs::pick(const QString &path)
{
    // Set before the click, because the handler reads it while the click is being handled. The
    // handler never suspends, and the callers look at the attachment right after this method
    // without waiting.
    m_nextPick = path;
    // The pick button is visible only while no file is chosen. After that the click goes to the
    // whole row, so one helper covers both a first pick and a replacement.
    QTest::mouseClick(find<QToolButton>(u"contact_attachment_pick"_s)->isVisible()
                          ? static_cast<QWidget *>(find<QToolButton>(u"contact_attachment_pick"_s))
                          : find<QWidget>(u"contact_attachment_row"_s),
                      Qt::LeftButton);
}

void TestContactUs::fill(const QString &description)
{
    // The surrounding spaces are deliberate: sendsAndCloses() expects them gone from the request,
    // while serverRefusalsKeepTheForm() expects them still in the field.
    find<QLineEdit>(u"contact_subject_field"_s)->setText(u"  Chart freezes  "_s);
    find<QPlainTextEdit>(u"contact_description_field"_s)->setPlainText(description);
}

QJsonArray TestContactUs::received()
{
    return m_standin.control("GET", u"/control/contact-requests"_s).value(u"requests"_s).toArray();
}

void TestContactUs::prefillsOnceAndFollowsTheSupportAddress()
{
    show();
    auto *name = find<QLineEdit>(u"contact_name_field"_s);
    auto *email = find<QLineEdit>(u"contact_email_field"_s);
    QCOMPARE(name->text(), u"Ada Lovelace"_s);
    QCOMPARE(email->text(), kUser);
    QCOMPARE(find<QLabel>(u"contact_support_email"_s)->text(), builtInSupportEmail());
    QVERIFY(!builtInSupportEmail().isEmpty());
    // The name is changed and the email emptied before the second sign-in. The empty field is the
    // telling case, since a form that refills whatever is blank would put the address back.
    name->setText(u"Ada"_s);
    email->clear();
    signIn(u"help@desk.example"_s);
    QCOMPARE(find<QLabel>(u"contact_support_email"_s)->text(), u"help@desk.example"_s);
    QCOMPARE(name->text(), u"Ada"_s);
    QCOMPARE(email->text(), QString());
}

void TestContactUs::copiesTheSupportAddress()
{
    signIn(u"help@desk.example"_s);
    show();
    QTest::mouseClick(find<QToolButton>(u"contact_copy_support_email"_s), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"help@desk.example"_s);
    QCOMPARE(message(), u"Support email copied: help@desk.example"_s);
}

void TestContactUs::picking_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("shown"); // the message bar, "" for none
    // The two size rows lie one byte apart on either side of the limit. In the rows that expect
    // earlier.log, a refused or cancelled pick must leave the first choice as it was.
    QTest::newRow("exactly 5,242,880 bytes") << u"limit.txt"_s << kLimit << u"limit.txt"_s << QString();
    QTest::newRow("5,242,881 keep the earlier file") << u"over.txt"_s << kLimit + 1 << u"earlier.log"_s
                                                     << u"Attachment must be 5 MB or smaller"_s;
    QTest::newRow("other type keeps the earlier file") << u"tool.exe"_s << qint64(10) << u"earlier.log"_s
                                                       << u"Unsupported attachment type"_s;
    QTest::newRow("nothing chosen") << QString() << qint64(0) << u"earlier.log"_s << QString();
}

void TestContactUs::picking()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, kept);
    QFETCH(QString, shown);
    show();
    QCOMPARE(find<QLabel>(u"contact_attachment_name"_s)->property("fullText").toString(),
             u"Optional. PDF, image, text, CSV, JSON or log file; maximum 5 MB."_s);
    pick(writeFile(u"earlier.log"_s, "first"));
    QCOMPARE(m_screen->controller().attachment()->fileName, u"earlier.log"_s);
    QVERIFY(find<QToolButton>(u"contact_attachment_remove"_s)->isVisible());
    QVERIFY(!find<QToolButton>(u"contact_attachment_pick"_s)->isVisible());
    // With a file chosen, the row itself picks again.
    pick(name.isEmpty() ? QString() : writeFile(name, QByteArray(size, 'x')));
    // Proves that the second click reached the selector. Without it, the rows that keep the
    // earlier file would also pass if clicking the row did nothing.
    QCOMPARE(m_picks, 2);
    QCOMPARE(m_screen->controller().attachment()->fileName, kept);
    QCOMPARE(find<QLabel>(u"contact_attachment_name"_s)->property("fullText").toString(), kept);
    QCOMPARE(message(), shown);
    QTest::mouseClick(find<QToolButton>(u"contact_attachment_remove"_s), Qt::LeftButton);
    QVERIFY(!m_screen->controller().attachment());
    QVERIFY(find<QToolButton>(u"contact_attachment_pick"_s)->isVisible());
}

void TestContactUs::checksUnderTheFields_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("emailError");
    QTest::addColumn<QString>("descriptionError");
    // The text is 15 characters long but 9 once trimmed, one short of the minimum, so spaces must
    // not count. The next row has exactly 10 and passes.
    QTest::newRow("nine characters and spaces") << kUser << u"   123456789   "_s << QString()
                                                << u"Please enter at least 10 characters"_s;
    QTest::newRow("no at sign") << u"setup.vantorel.local"_s << u"1234567890"_s << u"Enter a valid email address"_s
                                << QString();
    // An email of two spaces counts as missing rather than malformed, so it gets the text for a
    // required field.
    QTest::newRow("both empty") << u"  "_s << QString() << u"Email is required"_s << u"Description is required"_s;
}

void TestContactUs::checksUnderTheFields()
{
    QFETCH(QString, email);
    QFETCH(QString, description);
    QFETCH(QString, emailError);
    QFETCH(QString, descriptionError);
    show();
    find<QLineEdit>(u"contact_email_field"_s)->setText(email);
    fill(description);
    // Nothing is checked while typing.
    QVERIFY(!find<QLabel>(u"contact_description_field_error"_s)->isVisible());
    QTest::mouseClick(find<QPushButton>(u"contact_submit"_s), Qt::LeftButton);
    // A request that should not happen cannot be waited for, so a fixed pause gives a wrong one
    // time to arrive, or the screen time to close, before the checks below.
    QTest::qWait(200);
    auto *emailLabel = find<QLabel>(u"contact_email_field_error"_s);
    auto *descriptionLabel = find<QLabel>(u"contact_description_field_error"_s);
    QCOMPARE(emailLabel->isVisible(), !emailError.isEmpty());
    QCOMPARE(emailLabel->text(), emailError);
    QCOMPARE(descriptionLabel->isVisible(), !descriptionError.isEmpty());
    QCOMPARE(descriptionLabel->text(), descriptionError);
    QVERIFY(!find<QLabel>(u"contact_name_field_error"_s)->isVisible());
    QVERIFY(m_screen);
    QCOMPARE(sent(), 0);
}

void TestContactUs::sendsAndCloses_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("without a file") << false;
    QTest::newRow("with a file") << true;
}

void TestContactUs::sendsAndCloses()
{
    QFETCH(bool, withFile);
    show();
    fill(u"  The chart stops after a minute.  "_s);
    auto *severity = find<QComboBox>(u"contact_severity_dropdown"_s);
    QCOMPARE(severity->currentData().toString(), u"P2"_s);
    // QComboBox emits activated() only when a user makes the choice, not when the index is set in
    // code, so the signal is sent by hand here and for the request type. If the value were
    // missing, findData() would give -1 and clear the selection.
    severity->setCurrentIndex(severity->findData(u"P0"_s));
    Q_EMIT severity->activated(severity->currentIndex());
    auto *type = find<QComboBox>(u"contact_request_type_dropdown"_s);
    QCOMPARE(type->currentData().toString(), u"feedback"_s);
    type->setCurrentIndex(type->findData(u"bug_report"_s));
    Q_EMIT type->activated(type->currentIndex());
    const QByteArray content = "2026-12-16 17:00 chart stalled\n";
    if (withFile)
        pick(writeFile(u"chart.log"_s, content));
    QTest::mouseClick(find<QPushButton>(u"contact_submit"_s), Qt::LeftButton);
    // The screen goes; the confirmation stays in the window's bar.
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen, 15000);
    QCOMPARE(message(), kSubmitted);
    QVERIFY(Messenger::current()->isShowingMessage());

    const QJsonArray requests = received();
    QCOMPARE(requests.size(), 1);
    const QJsonObject record = requests.first().toObject();
    QJsonArray parts{u"name"_s, u"email"_s, u"severity"_s, u"category"_s, u"subject"_s, u"description"_s};
    if (withFile)
        parts.append(u"attachment"_s);
    // Array comparison takes order into account, so this fixes the sequence of the form's parts as
    // well as their names, with the attachment last and present only when a file was picked.
    QCOMPARE(record.value(u"parts"_s).toArray(), parts);
    QCOMPARE(record.value(u"name"_s).toString(), u"Ada Lovelace"_s);
    QCOMPARE(record.value(u"email"_s).toString(), kUser);
    QCOMPARE(record.value(u"severity"_s).toString(), u"P0"_s);
    QCOMPARE(record.value(u"category"_s).toString(), u"bug_report"_s);
    QCOMPARE(record.value(u"subject"_s).toString(), u"Chart freezes"_s);
    QCOMPARE(record.value(u"description"_s).toString(), u"The chart stops after a minute."_s);
    if (withFile) {
        const QJsonObject attachment = record.value(u"attachment"_s).toObject();
        QCOMPARE(attachment.value(u"name"_s).toString(), u"chart.log"_s);
        QCOMPARE(attachment.value(u"size"_s).toInteger(), content.size());
    } else {
        // Needs an explicit null in the record: a missing key would give an undefined value, for
        // which isNull() is false.
        QVERIFY(record.value(u"attachment"_s).isNull());
    }
}

// The size is checked again on submission. The file has 5 bytes when picked and 5,242,881 when the
// button is pressed, so a check made only at the pick would let it through. The refusal comes
// before any request, hence the zero count, and leaves the form open and idle.
void TestContactUs::fileGrownAfterThePickIsRefused()
{
    show();
    fill();
    const QString path = writeFile(u"grows.txt"_s, "small");
    pick(path);
    QVERIFY(m_screen->controller().attachment());
    QVERIFY(!writeFile(u"grows.txt"_s, QByteArray(kLimit + 1, 'g')).isEmpty());
    QTest::mouseClick(find<QPushButton>(u"contact_submit"_s), Qt::LeftButton);
    QTRY_COMPARE(message(), kRefused + u"Attachment must be 5 MB or smaller"_s);
    QVERIFY(m_screen);
    QVERIFY(!m_screen->controller().isSubmitting());
    QCOMPARE(sent(), 0);
}

void TestContactUs::serverRefusalsKeepTheForm_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("shown");
    // The name has an accepted extension, so the pick succeeds, and the refusal appears only after
    // submission.
    QTest::newRow("renamed binary") << kUser << u"screenshot.png"_s << kElf << true
                                    << kRefused + u"Unsupported attachment type"_s;
    QTest::newRow("not configured") << kUser << QString() << QByteArray() << false
                                    << kRefused + u"Contact support is not configured"_s;
    // This address passes the form's own check, as the prefixed message shows: a failed check
    // would put its text under the field instead and send nothing.
    QTest::newRow("address the server refuses") << u"a@b"_s << QString() << QByteArray() << true
                                                << kRefused + u"Enter a valid email address"_s;
}

void TestContactUs::serverRefusalsKeepTheForm()
{
    QFETCH(QString, email);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, configured);
    QFETCH(QString, shown);
    m_standin.control("POST", u"/control/contact"_s, {{u"configured"_s, configured}});
    show();
    find<QLineEdit>(u"contact_email_field"_s)->setText(email);
    fill();
    if (!fileName.isEmpty())
        pick(writeFile(fileName, content));
    QTest::mouseClick(find<QPushButton>(u"contact_submit"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(message(), shown, 15000);
    QVERIFY(m_screen);
    // The message can appear before the form is released, so the button is waited for rather than
    // checked at once.
    QTRY_VERIFY(find<QPushButton>(u"contact_submit"_s)->isEnabled());
    QCOMPARE(find<QLineEdit>(u"contact_email_field"_s)->text(), email);
    QCOMPARE(find<QLineEdit>(u"contact_subject_field"_s)->text(), u"  Chart freezes  "_s);
    QCOMPARE(m_screen->controller().attachment().has_value(), !fileName.isEmpty());
    QCOMPARE(received().size(), 0);
}

void TestContactUs::busyWhileSending()
{
    // One delayed answer holds the submission for 1.5 seconds, long enough to inspect the busy
    // form. The checks after the click do not wait, so the form has to be locked by the time the
    // click returns.
    m_standin.control("POST", u"/control/faults"_s,
                      {{u"path"_s, u"/contact-requests"_s}, {u"delay_ms"_s, 1500}, {u"count"_s, 1}});
    show();
    fill();
    auto *submit = find<QPushButton>(u"contact_submit"_s);
    QTest::mouseClick(submit, Qt::LeftButton);
    QVERIFY(m_screen->controller().isSubmitting());
    QVERIFY(!submit->isEnabled());
    QVERIFY(find<QWidget>(u"contact_submit_busy"_s)->isVisible());
    for (const QString &key : {u"contact_name_field"_s, u"contact_email_field"_s, u"contact_subject_field"_s,
                               u"contact_description_field"_s, u"contact_severity_dropdown"_s,
                               u"contact_request_type_dropdown"_s, u"contact_attachment_row"_s})
        QVERIFY2(!find<QWidget>(key)->isEnabled(), qPrintable(key));
    // A second submission while one runs sends nothing.
    m_screen->submitContactRequest();
    // Changes made through the controller are ignored as well while a request is running, so the
    // severity keeps its default.
    m_screen->controller().setSeverity(u"P0"_s);
    QCOMPARE(m_screen->controller().severity(), u"P2"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen, 15000);
    QCOMPARE(sent(), 1);
    QCOMPARE(received().size(), 1);
}

void TestContactUs::choicesSideBySideFrom560_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("559 one above the other") << 559 << false;
    QTest::newRow("560 side by side") << 560 << true;
}

void TestContactUs::choicesSideBySideFrom560()
{
    QFETCH(int, available);
    QFETCH(bool, sideBySide);
    show();
    auto *choices = find<QWidget>(u"contact_choices"_s);
    // The window is sized until the column offers exactly the width asked for.
    for (int i = 0; i < 5 && choices->width() != available; ++i) {
        m_app->root->resize(m_app->root->width() + available - choices->width(), 760);
        QTest::qWait(20);
    }
    QCOMPARE(choices->width(), available);
    const QRect severity(find<QWidget>(u"contact_severity_dropdown"_s)->mapTo(choices, QPoint()),
                         find<QWidget>(u"contact_severity_dropdown"_s)->size());
    const QRect type(find<QWidget>(u"contact_request_type_dropdown"_s)->mapTo(choices, QPoint()),
                     find<QWidget>(u"contact_request_type_dropdown"_s)->size());
    QCOMPARE(severity.top() == type.top(), sideBySide);
    // QRect::right() is the last pixel inside the rectangle, so one more is subtracted to get the
    // gap. A box covering 0 to 271 and one starting at 288 are 288 - 271 - 1 = 16 pixels apart.
    if (sideBySide)
        QCOMPARE(type.left() - severity.right() - 1, 16);
    else
        QVERIFY(type.top() > severity.bottom());
    // The window belongs to the shared application, so it does not keep the width this row forced
    // on it.
    m_app->root->resize(800, 760);
}

QTEST_MAIN(TestContactUs)
#include "test_contact_us.moc"
