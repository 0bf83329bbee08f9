/*
 * Sends support requests to a local TLS server and takes the recorded multipart body apart again
 * to check what really went over the wire. The same file tests three local pieces that need no
 * reply: the part header, the form's field checks and the accepted attachment names. init() gives
 * each data row a new server with an accepting reply already in place, which answers() replaces
 * with its own. Attachments are real files in a temporary directory shared by the rows.
 */
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/request_hooks.h"
#include "http/multipart_form.h"
#include "l10n/app_localizations.h"
#include "request_outcome.h"
#include "settings/contact_form.h"
#include "settings/contact_requests.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
const QString kToken = u"tok-contact"_s;
const QByteArray kPath = "/contact-requests";

// A complete submission that differs between tests only in its attachment. The description holds
// accents and a tick mark, so a wrong text encoding shows up when the part is read back.
ContactSubmission submission(std::optional<QString> attachment = std::nullopt)
{
    return {.name = u"Ada Lovelace"_s,
            .email = u"ada@example.com"_s,
            .severity = u"P1"_s,
            .category = u"bug_report"_s,
            .subject = u"Chart freezes"_s,
            .description = u"The chart stops after a minute. ünïcode ✓"_s,
            .attachmentPath = std::move(attachment)};
}

// The list keeps the order of the parts, so comparing it checks sequence and completeness at once.
QStringList names(const std::vector<standin::FormPart> &parts)
{
    QStringList list;
    for (const standin::FormPart &part : parts)
        list.append(part.name);
    return list;
}
} // namespace

// The support request on the wire: its parts, the attachment read at send time, the answers,
// and the form's checks.
class TestContactRequests final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void partsInOrder_data();
    void partsInOrder();
    void attachmentAtTheLimit_data();
    void attachmentAtTheLimit();
    void missingFileIsRefusedBeforeSending();
    void answers_data();
    void answers();
    void fileNameCannotBreakTheHeader_data();
    void fileNameCannotBreakTheHeader();
    void formChecks_data();
    void formChecks();
    void acceptedNames_data();
    void acceptedNames();

private:
    QString writeFile(const QString &name, const QByteArray &content);

    // Lives as long as the test object and is removed with its files when that is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<TlsFixtureServer> m_server;
    // Counts calls of the unauthorized hook within one data row; init() sets it back to 0.
    int m_unauthorized = 0;
};

// Runs once before all tests. The language is fixed because formChecks() compares the English
// messages word for word.
void TestContactRequests::initTestCase()
{
    AppLocalizations::setCurrent(AppLanguage::English);
    QVERIFY(m_dir.isValid());
}

void TestContactRequests::init()
{
    m_server = std::make_unique<TlsFixtureServer>();
    QVERIFY(m_server->listen());
    setAllowedBaseUrls({m_server->baseUrl()});
    QVERIFY(setApiBaseUrl(m_server->baseUrl()));
    m_unauthorized = 0;
    setUnauthorizedHook([this] { ++m_unauthorized; });
    // Tests that look only at the request rely on this reply, an object being what a successful
    // answer has to be.
    TlsFixtureServer::Reply reply;
    reply.body = R"({"id":1,"status":"received"})";
    m_server->reply(kPath, reply);
}

// The hook captures this object, so it is replaced before the next row, and the address is reset
// before its server goes away.
void TestContactRequests::cleanup()
{
    setUnauthorizedHook({});
    resetApiBaseUrlState();
    m_server.reset();
}

// Returns an empty path when the file cannot be opened or is not written in full. The file is
// closed on return, so its content is flushed before anyone reads the path.
QString TestContactRequests::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    return path;
}

void TestContactRequests::partsInOrder_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("without a file") << false;
    QTest::newRow("with a file") << true;
}

void TestContactRequests::partsInOrder()
{
    QFETCH(bool, withFile);
    // The content has CRLF pairs and a line starting with two dashes, much like a multipart
    // delimiter. It must come back byte for byte and must not be cut there.
    const QByteArray content("line one\r\n--not a boundary\r\nline three\n");
    std::optional<QString> path;
    if (withFile)
        path = writeFile(u"crash report.log"_s, content);
    QCOMPARE(test::requestOutcome(sendContactRequest(ApiClient(), kToken, submission(path))), u"ok"_s);

    QCOMPARE(m_server->requests.size(), 1);
    const TlsFixtureServer::Request &request = m_server->requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, kPath);
    QCOMPARE(request.headers.value("authorization"), "Bearer " + kToken.toUtf8());
    const QByteArray contentType = request.headers.value("content-type");
    QVERIFY2(contentType.startsWith("multipart/form-data; boundary="), contentType.constData());
    // The boundary comes from the request's own header, so header and body have to agree. An empty
    // optional means the body could not be taken apart, and the check after it guards the
    // dereferences below.
    const std::optional<std::vector<standin::FormPart>> parts = standin::parseMultipartForm(contentType, request.body);
    QVERIFY(parts);
    QStringList expected{u"name"_s, u"email"_s, u"severity"_s, u"category"_s, u"subject"_s, u"description"_s};
    if (withFile)
        expected.append(u"attachment"_s);
    QCOMPARE(names(*parts), expected);
    // The fixed indexes hold because the order was compared just above: 2 is severity, 3 is
    // category and 5 is description.
    QCOMPARE(QString::fromUtf8(parts->at(2).body), u"P1"_s);
    QCOMPARE(QString::fromUtf8(parts->at(3).body), u"bug_report"_s);
    QCOMPARE(QString::fromUtf8(parts->at(5).body), submission().description);
    // The six text fields must not carry a file name, since that is what marks a part as an
    // uploaded file.
    for (size_t i = 0; i < 6; ++i)
        QVERIFY(!parts->at(i).fileName);
    if (withFile) {
        // The attachment comes last. It keeps its name, including the space, and is sent under the
        // general binary type even though it is a .log file.
        const standin::FormPart &file = parts->back();
        QCOMPARE(file.fileName, std::optional(u"crash report.log"_s));
        QCOMPARE(file.contentType, QByteArray("application/octet-stream"));
        QCOMPARE(file.body, content);
    }
}

// The limit is inclusive: 5,242,880 bytes, which is 5 × 1024 × 1024, still go, and one byte more
// is refused.
void TestContactRequests::attachmentAtTheLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("5,242,880 bytes go") << kContactAttachmentLimit << u"ok"_s;
    QTest::newRow("5,242,881 bytes stay") << kContactAttachmentLimit + 1 << u"api:contact_attachment_too_large"_s;
}

// The size is judged again when the file is read for sending: a file that grew after it was
// picked never leaves the device.
void TestContactRequests::attachmentAtTheLimit()
{
    QFETCH(qint64, size);
    QFETCH(QString, outcome);
    const QString path = writeFile(u"big.txt"_s, QByteArray(size, 'a'));
    QVERIFY(!path.isEmpty());
    QCOMPARE(test::requestOutcome(sendContactRequest(ApiClient(), kToken, submission(path))), outcome);
    // A refused file must not cause any request at all. An accepted one is measured after parsing,
    // which shows that the file arrived in full.
    if (outcome != u"ok")
        QCOMPARE(m_server->requests.size(), 0);
    else
        QCOMPARE(standin::parseMultipartForm(m_server->requests.first().headers.value("content-type"),
                                             m_server->requests.first().body)->back().body.size(), size);
}

// The path lies in the temporary directory but is never created. As the server receives nothing,
// the error code must come from the sending side.
void TestContactRequests::missingFileIsRefusedBeforeSending()
{
    const QString path = m_dir.filePath(u"gone.pdf"_s);
    QCOMPARE(test::requestOutcome(sendContactRequest(ApiClient(), kToken, submission(path))),
             u"api:contact_attachment_unreadable"_s);
    QCOMPARE(m_server->requests.size(), 0);
}

void TestContactRequests::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("unauthorized");
    QTest::newRow("object") << 200 << QByteArray(R"({"id":7})") << u"ok"_s << 0;
    // Unlike the coin listing, 201 passes here, and the object may be empty.
    QTest::newRow("201 object") << 201 << QByteArray(R"({})") << u"ok"_s << 0;
    QTest::newRow("list is no answer") << 200 << QByteArray("[1]") << u"general:FormatException: the answer is not a JSON object"_s << 0;
    // The bare "general:" is a marker: answers() then asks for this prefix with some text after
    // it.
    QTest::newRow("not json") << 200 << QByteArray("thanks") << u"general:"_s << 0;
    QTest::newRow("coded refusal") << 400 << QByteArray(R"({"error":{"code":"contact_category_invalid"}})")
                                   << u"api:contact_category_invalid"_s << 0;
    // A 503 with a coded body is reported by its code and not as a bare status.
    QTest::newRow("not configured") << 503 << QByteArray(R"({"error":{"code":"contact_support_not_configured"}})")
                                    << u"api:contact_support_not_configured"_s << 0;
    // Here a 401 does set off the unauthorized hook, exactly once, whereas coin validation leaves
    // it alone.
    QTest::newRow("401 ends the session") << 401 << QByteArray(R"({"detail":"Not authenticated"})")
                                          << u"general:Not authenticated"_s << 1;
}

void TestContactRequests::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(int, unauthorized);
    TlsFixtureServer::Reply reply;
    reply.status = status;
    reply.body = body;
    m_server->reply(kPath, reply);
    const QString got = test::requestOutcome(sendContactRequest(ApiClient(), kToken, submission()));
    // A body that is no JSON fails with the parser's own words; only its kind is compared.
    QVERIFY2(outcome == u"general:" ? got.startsWith(outcome) && got != outcome : got == outcome, qPrintable(got));
    QCOMPARE(m_unauthorized, unauthorized);
}

// These rows fix how a file name is written into the part's header, where a quote would end the
// value and a line break would end the header line.
void TestContactRequests::fileNameCannotBreakTheHeader_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("disposition");
    QTest::newRow("plain") << u"a.txt"_s << QByteArray(R"(form-data; name="attachment"; filename="a.txt")");
    // The name is say "hi\".txt. Each quote gains a backslash and the backslash itself is doubled,
    // which gives say \"hi\\\".txt between the outer quotes.
    QTest::newRow("quote and backslash") << u"say \"hi\\\".txt"_s
                                         << QByteArray(R"(form-data; name="attachment"; filename="say \"hi\\\".txt")");
    // CR and LF are removed and the rest is joined, so the text after them stays inside the file
    // name and does not become a header of its own.
    QTest::newRow("line break dropped") << u"a\r\nX-Evil: 1.txt"_s
                                        << QByteArray(R"(form-data; name="attachment"; filename="aX-Evil: 1.txt")");
    // Characters outside ASCII go out as plain UTF-8 bytes, without percent encoding.
    QTest::newRow("utf-8 kept") << u"报告.pdf"_s << QByteArray("form-data; name=\"attachment\"; filename=\"") + u"报告.pdf"_s.toUtf8() + '"';
}

void TestContactRequests::fileNameCannotBreakTheHeader()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, disposition);
    QCOMPARE(contactPartDisposition(u"attachment"_s, fileName), disposition);
}

void TestContactRequests::formChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("messages"); // name, email, subject, description; "" passes

    const QString ten = u"0123456789"_s;
    QTest::newRow("all pass") << u"Ada"_s << u"a@b"_s << u"Hi"_s << ten << QStringList{{}, {}, {}, {}};
    QTest::newRow("all empty") << QString() << QString() << QString() << QString()
                               << QStringList{u"Name is required"_s, u"Email is required"_s, u"Subject is required"_s,
                                              u"Description is required"_s};
    // Spaces, tabs and line breaks alone count as empty, so the "required" message appears and not
    // the one about length or address.
    QTest::newRow("blanks are empty") << u"  "_s << u" \t"_s << u"   "_s << u"\n \n"_s
                                      << QStringList{u"Name is required"_s, u"Email is required"_s, u"Subject is required"_s,
                                                     u"Description is required"_s};
    QTest::newRow("no at sign") << u"Ada"_s << u"ada.example.com"_s << u"Hi"_s << ten
                                << QStringList{{}, u"Enter a valid email address"_s, {}, {}};
    // The form asks only that an @ is present; nothing has to stand around it.
    QTest::newRow("any at sign passes here") << u"Ada"_s << u" @ "_s << u"Hi"_s << ten << QStringList{{}, {}, {}, {}};
    // The text is 15 characters long as typed, but 9 remain once the outer spaces are trimmed, one
    // short of the minimum.
    QTest::newRow("nine characters and spaces") << u"Ada"_s << u"a@b"_s << u"Hi"_s << u"   012345678   "_s
                                                << QStringList{{}, {}, {}, u"Please enter at least 10 characters"_s};
    QTest::newRow("ten characters and spaces") << u"Ada"_s << u"a@b"_s << u"Hi"_s << u"  0123456789 "_s
                                               << QStringList{{}, {}, {}, {}};
    QTest::newRow("ten emoji are ten characters") << u"Ada"_s << u"a@b"_s << u"Hi"_s << u"😀😀😀😀😀😀😀😀😀😀"_s
                                                  << QStringList{{}, {}, {}, {}};
    // Each emoji takes two UTF-16 units, so five of them have a QString size of 10. Counting units
    // would let this text through; counting characters gives 5 and refuses it.
    QTest::newRow("five emoji are five") << u"Ada"_s << u"a@b"_s << u"Hi"_s << u"😀😀😀😀😀"_s
                                         << QStringList{{}, {}, {}, u"Please enter at least 10 characters"_s};
}

void TestContactRequests::formChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, subject);
    QFETCH(QString, description);
    QFETCH(QStringList, messages);
    const ContactFieldErrors errors = checkContactForm({name, email, subject, description}, AppLocalizations::current());
    // A field without an error becomes an empty string, which lets all four be compared as one
    // list.
    const QStringList got{errors.name.value_or(QString()), errors.email.value_or(QString()),
                          errors.subject.value_or(QString()), errors.description.value_or(QString())};
    QCOMPARE(got, messages);
    // any() has to be true exactly when at least one of the four messages is expected.
    QCOMPARE(errors.any(), messages != QStringList({{}, {}, {}, {}}));
}

void TestContactRequests::acceptedNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    // Makes one row per extension the program offers, so an extension added there is tested
    // without a change here. The path already ends in a dot, so the entries are used without one.
    for (const QString &extension : contactAttachmentExtensions())
        QTest::addRow("%s", qPrintable(extension)) << u"/tmp/x."_s + extension << true;
    QTest::newRow("upper case") << u"/tmp/SCREEN.PNG"_s << true;
    // Only the part after the last dot decides, so "final" does not matter.
    QTest::newRow("two dots") << u"/tmp/report.final.pdf"_s << true;
    QTest::newRow("executable") << u"/tmp/tool.exe"_s << false;
    // The folder's .pdf must not count, because the file itself is called readme.
    QTest::newRow("extension in the folder only") << u"/tmp/a.pdf/readme"_s << false;
    // The dot opens the name here, so .pdf is the whole name of a hidden file and not its
    // extension.
    QTest::newRow("hidden file without extension") << u"/tmp/.pdf"_s << false;
    QTest::newRow("pdf inside the name") << u"/tmp/pdf.sh"_s << false;
}

// Only the text of the path is judged; the test creates none of these files.
void TestContactRequests::acceptedNames()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QCOMPARE(isContactAttachmentName(path), accepted);
}

// QCoreApplication is enough here, as the form's checks are plain functions that work without
// widgets.
QTEST_GUILESS_MAIN(TestContactRequests)
#include "test_contact_requests.moc"
