#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include "foundation/net/tls_trust.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace contacttest {
struct Part
{
    QByteArray name;
    QByteArray body;
    // Unset means a plain field. Any set value, even an empty one, makes formBody write a filename
    // and a content type.
    std::optional<QByteArray> fileName;
};
} // namespace contacttest
// The macro specialises a Qt template, so it must stand outside every namespace and after the
// complete type. With Part declared, a QList of it is a metatype too, which refusals_data needs
// for its Parts column.
Q_DECLARE_METATYPE(contacttest::Part)

namespace {
using contacttest::Part;
const QString kUser = u"setup@vantorel.local"_s;
const QByteArray kBoundary = "contact-test-boundary-7f3a";
constexpr qint64 kLimit = 5 * 1024 * 1024;
// The length is passed because the data holds zero bytes; without it the array would end at the
// first one, after 8 of the 16 bytes.
const QByteArray kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
// The literal is split because a hex escape takes in every hex digit that follows: unsplit, the E
// would become part of the escape.
const QByteArray kElf("\x7f" "ELF\x02\x01\x01\0\0\0\0\0", 12);

using Parts = QList<Part>;

// The order counts: refusals_data removes the name by its index 0, and keepsNoAttachmentContent
// expects the parts listed in this order. The form as a whole is accepted, so a row that alters
// one field is refused for that field.
Parts validParts()
{
    return {{"name", "Ada Lovelace"},
            {"email", "ada@example.com"},
            {"severity", "P2"},
            {"category", "feedback"},
            {"subject", "Hello"},
            {"description", "Ten or more characters."}};
}

// Works on its own copy, so the caller's list is unchanged and calls can be nested to alter two
// fields. A name that is not in the list changes nothing.
Parts withPart(Parts parts, const QByteArray &name, const QByteArray &body)
{
    for (Part &part : parts) {
        if (part.name == name)
            part.body = body;
    }
    return parts;
}

Parts withFile(Parts parts, const QByteArray &fileName, const QByteArray &content)
{
    parts.append({"attachment", content, fileName});
    return parts;
}

// Writes each part as a boundary line, its headers, an empty line and the body; the last boundary
// gets two more dashes, which end the form. Names and file names go in as they are, so they must
// hold no quote or line break.
QByteArray formBody(const Parts &parts)
{
    QByteArray body;
    for (const Part &part : parts) {
        body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + '"';
        if (part.fileName)
            body += "; filename=\"" + *part.fileName + "\"\r\nContent-Type: application/octet-stream";
        body += "\r\n\r\n" + part.body + "\r\n";
    }
    return body + "--" + kBoundary + "--\r\n";
}

struct Answer
{
    // Is 0 when no HTTP status arrived, which no test here expects.
    int status = 0;
    QJsonObject json;
};

Answer post(const QString &url, const QString &token, const QByteArray &contentType, const QByteArray &body)
{
    static const QSslConfiguration tls = makeSslConfiguration(certDir() + u"/ca.pem"_s);
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(tls);
    // An empty token leaves the header out altogether, which is how tokenRequired sends a request
    // without one.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Content-Type", contentType);
    QNetworkReply *reply = manager.post(request, body);
    // The reply only makes progress while events are processed, which qWaitFor does for up to 20
    // seconds. After a timeout there is no status attribute, so toInt gives 0 and the caller's
    // comparison fails.
    QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000);
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  QJsonDocument::fromJson(reply->readAll()).object()};
    delete reply;
    return answer;
}
} // namespace

// The stand-in's support desk: the multipart form, its checks in order, the attachment's size
// and type, the desk switched off, and what it keeps of a request.
class TestStandinContact final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void refusals_data();
    void refusals();
    void attachments_data();
    void attachments();
    void notConfiguredUntilSwitchedBack();
    void tokenRequired();
    void keepsNoAttachmentContent();

private:
    Answer send(const Parts &parts);
    QJsonArray received();

    std::unique_ptr<StandinProcess> m_standin;
    QString m_token;
};

void TestStandinContact::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    m_token = m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, kUser}}).value(u"token"_s).toString();
    QVERIFY(!m_token.isEmpty());
}

// Qt Test calls this before each test function and each data row, so the desk is on again even if
// the switch-off test stopped halfway. The tests also count on it to empty the list of kept
// requests: notConfiguredUntilSwitchedBack ends with an accepted form, yet tokenRequired, which
// runs next, expects none.
void TestStandinContact::init()
{
    m_standin->control("POST", u"/control/contact"_s, {{u"configured"_s, true}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

Answer TestStandinContact::send(const Parts &parts)
{
    return post(m_standin->backendUrl() + u"/contact-requests"_s, m_token,
                "multipart/form-data; boundary=" + kBoundary, formBody(parts));
}

QJsonArray TestStandinContact::received()
{
    return m_standin->control("GET", u"/control/contact-requests"_s).value(u"requests"_s).toArray();
}

// Each row holds a form, the status, the error code and the error's params. An empty code means no
// error with 200, but with 400 it means a refusal that carries a detail text and no code. Empty
// params are not compared.
void TestStandinContact::refusals_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QJsonObject>("params");

    const Parts valid = validParts();
    auto length = [](const char *field, int minimum, int maximum) {
        return QJsonObject{{u"field"_s, QString::fromLatin1(field)}, {u"minimum"_s, minimum}, {u"maximum"_s, maximum}};
    };
    QTest::newRow("valid") << valid << 200 << QString() << QJsonObject();
    QTest::newRow("severity P4") << withPart(valid, "severity", "P4") << 400 << u"contact_severity_invalid"_s << QJsonObject();
    QTest::newRow("severity lower case") << withPart(valid, "severity", "p2") << 400 << u"contact_severity_invalid"_s
                                         << QJsonObject();
    QTest::newRow("category unknown") << withPart(valid, "category", "praise") << 400 << u"contact_category_invalid"_s
                                      << QJsonObject();
    // Both fields are bad and only severity may be reported, which pins the order of the checks. A
    // later row does the same for name and e-mail.
    QTest::newRow("severity checked before category")
        << withPart(withPart(valid, "severity", ""), "category", "") << 400 << u"contact_severity_invalid"_s << QJsonObject();
    // Lengths are expected to count after trimming: three spaces are 0 characters, below the
    // minimum of 1. Likewise the description with nine digits between spaces is 13 long but counts
    // as 9, below 10.
    QTest::newRow("name blank") << withPart(valid, "name", "   ") << 400 << u"field_length_invalid"_s << length("name", 1, 100);
    QTest::newRow("name 100") << withPart(valid, "name", QByteArray(100, 'n')) << 200 << QString() << QJsonObject();
    QTest::newRow("name 101") << withPart(valid, "name", QByteArray(101, 'n')) << 400 << u"field_length_invalid"_s
                              << length("name", 1, 100);
    QTest::newRow("name before e-mail") << withPart(withPart(valid, "name", ""), "email", "x") << 400
                                        << u"field_length_invalid"_s << length("name", 1, 100);
    QTest::newRow("e-mail without at") << withPart(valid, "email", "ada.example.com") << 400 << u"invalid_email_address"_s
                                       << QJsonObject();
    QTest::newRow("e-mail without domain dot") << withPart(valid, "email", "ada@example") << 400
                                               << u"invalid_email_address"_s << QJsonObject();
    QTest::newRow("e-mail with two ats") << withPart(valid, "email", "a@b@c.com") << 400 << u"invalid_email_address"_s
                                         << QJsonObject();
    QTest::newRow("e-mail trimmed") << withPart(valid, "email", "  ada@example.com ") << 200 << QString() << QJsonObject();
    QTest::newRow("subject 161") << withPart(valid, "subject", QByteArray(161, 's')) << 400 << u"field_length_invalid"_s
                                 << length("subject", 1, 160);
    QTest::newRow("description nine and spaces") << withPart(valid, "description", "  123456789  ") << 400
                                                 << u"field_length_invalid"_s << length("description", 10, 5000);
    QTest::newRow("description ten") << withPart(valid, "description", "1234567890") << 200 << QString() << QJsonObject();
    QTest::newRow("description 5001") << withPart(valid, "description", QByteArray(5001, 'd')) << 400
                                      << u"field_length_invalid"_s << length("description", 10, 5000);
    QTest::newRow("ten emoji are ten characters") << withPart(valid, "description", u"😀😀😀😀😀😀😀😀😀😀"_s.toUtf8())
                                                  << 200 << QString() << QJsonObject();
    Parts missing = valid;
    missing.removeAt(0);
    QTest::newRow("missing name part") << missing << 400 << u"field_length_invalid"_s << length("name", 1, 100);
    QTest::newRow("two attachments") << withFile(withFile(valid, "a.txt", "one"), "b.txt", "two") << 400 << QString()
                                     << QJsonObject();
}

// An accepted form has no error object. The chained lookups then yield an empty string, which
// equals the empty code of the row.
void TestStandinContact::refusals()
{
    QFETCH(Parts, parts);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QJsonObject, params);
    const Answer answer = send(parts);
    QCOMPARE(answer.status, status);
    const QJsonObject error = answer.json.value(u"error"_s).toObject();
    QCOMPARE(error.value(u"code"_s).toString(), code);
    if (!params.isEmpty())
        QCOMPARE(error.value(u"params"_s).toObject(), params);
    if (status == 200)
        QCOMPARE(answer.json.value(u"status"_s).toString(), u"received"_s);
    else if (code.isEmpty())
        QVERIFY(answer.json.value(u"detail"_s).isString());
    QCOMPARE(received().size(), status == 200 ? 1 : 0);
}

// Rows pair a file name with content because the verdict depends on both: the same kPng bytes are
// accepted as shot.png and SHOT.PNG but refused as shot.pdf.
void TestStandinContact::attachments_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    // kLimit is 5 * 1024 * 1024 = 5,242,880 bytes, which must pass. The next row sends 5,242,881
    // and must get 413, where the unsupported types get 400.
    QByteArray atLimit(kLimit, 'a');
    QTest::newRow("text at the limit") << QByteArray("big.txt") << atLimit << 200 << QString();
    QTest::newRow("one byte over") << QByteArray("big.txt") << atLimit + 'a' << 413 << u"contact_attachment_too_large"_s;
    QTest::newRow("png") << QByteArray("shot.png") << kPng << 200 << QString();
    QTest::newRow("png in capitals") << QByteArray("SHOT.PNG") << kPng << 200 << QString();
    QTest::newRow("pdf") << QByteArray("a.pdf") << QByteArray("%PDF-1.7\n%\xe2\xe3\n") << 200 << QString();
    // The explicit lengths here and in the webp row keep the zero bytes; without them the data
    // would end after 4 and 5 bytes.
    QTest::newRow("jpeg") << QByteArray("a.jpeg") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << 200 << QString();
    QTest::newRow("webp") << QByteArray("a.webp") << QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16) << 200 << QString();
    QTest::newRow("json") << QByteArray("a.json") << QByteArray(R"({"k": [1, 2]})") << 200 << QString();
    QTest::newRow("csv") << QByteArray("a.csv") << QByteArray("symbol,price\nBTC,1\n") << 200 << QString();
    QTest::newRow("renamed binary as png") << QByteArray("tool.png") << kElf << 400 << u"contact_attachment_unsupported"_s;
    QTest::newRow("renamed binary as txt") << QByteArray("tool.txt") << kElf << 400 << u"contact_attachment_unsupported"_s;
    QTest::newRow("png named pdf") << QByteArray("shot.pdf") << kPng << 400 << u"contact_attachment_unsupported"_s;
    QTest::newRow("broken json") << QByteArray("a.json") << QByteArray("{\"k\":") << 400 << u"contact_attachment_unsupported"_s;
    QTest::newRow("invalid utf-8 log") << QByteArray("a.log") << QByteArray("ok \xff\xfe") << 400
                                       << u"contact_attachment_unsupported"_s;
    QTest::newRow("executable name") << QByteArray("tool.exe") << QByteArray("MZ") << 400 << u"contact_attachment_unsupported"_s;
    QTest::newRow("no extension") << QByteArray("README") << QByteArray("text") << 400 << u"contact_attachment_unsupported"_s;
}

void TestStandinContact::attachments()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    QFETCH(QString, code);
    const Answer answer = send(withFile(validParts(), fileName, content));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.json.value(u"error"_s).toObject().value(u"code"_s).toString(), code);
    const QJsonArray requests = received();
    QCOMPARE(requests.size(), status == 200 ? 1 : 0);
    // The record describes the file by name, size and digest. The digest shows that the bytes
    // arrived unchanged; toHex writes lower-case digits and the comparison is case-sensitive.
    if (status == 200) {
        const QJsonObject attachment = requests.first().toObject().value(u"attachment"_s).toObject();
        QCOMPARE(attachment.value(u"name"_s).toString(), QString::fromUtf8(fileName));
        QCOMPARE(attachment.value(u"size"_s).toInteger(), content.size());
        QCOMPARE(attachment.value(u"sha256"_s).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    }
}

void TestStandinContact::notConfiguredUntilSwitchedBack()
{
    m_standin->control("POST", u"/control/contact"_s, {{u"configured"_s, false}});
    const Answer off = send(validParts());
    QCOMPARE(off.status, 503);
    QCOMPARE(off.json.value(u"error"_s).toObject().value(u"code"_s).toString(), u"contact_support_not_configured"_s);
    // Switched off, even a form that would be refused otherwise gets the same answer.
    QCOMPARE(send(withPart(validParts(), "severity", "P9")).status, 503);
    QCOMPARE(received().size(), 0);
    m_standin->control("POST", u"/control/contact"_s, {{u"configured"_s, true}});
    QCOMPARE(send(validParts()).status, 200);
    m_standin->control("POST", u"/control/contact"_s, {{u"configured"_s, u"yes"_s}});
    QCOMPARE(m_standin->lastControlStatus(), 400);
}

// Calls post directly, because send adds the valid token. The first two requests must fail on the
// token with 401; the other two carry a good token but no complete multipart form and must get
// 400.
void TestStandinContact::tokenRequired()
{
    const QString url = m_standin->backendUrl() + u"/contact-requests"_s;
    const QByteArray type = "multipart/form-data; boundary=" + kBoundary;
    QCOMPARE(post(url, QString(), type, formBody(validParts())).status, 401);
    QCOMPARE(post(url, u"not-a-token"_s, type, formBody(validParts())).status, 401);
    QCOMPARE(post(url, m_token, "application/json", R"({"name":"Ada"})").status, 400);
    // Cuts the last 8 bytes: 7f3a, two dashes and the line break. The closing boundary is then
    // incomplete and the form has no end.
    QCOMPARE(post(url, m_token, type, formBody(validParts()).chopped(8)).status, 400);
    QCOMPARE(received().size(), 0);
}

void TestStandinContact::keepsNoAttachmentContent()
{
    const QByteArray marker = "secret-attachment-marker-41c9";
    const Answer answer = send(withFile(validParts(), "notes.txt", "before " + marker + " after"));
    QCOMPARE(answer.status, 200);
    const QJsonObject record = received().first().toObject();
    QCOMPARE(record.value(u"parts"_s).toArray(),
             QJsonArray({u"name"_s, u"email"_s, u"severity"_s, u"category"_s, u"subject"_s, u"description"_s,
                         u"attachment"_s}));
    QCOMPARE(record.value(u"account"_s).toString(), kUser);
    QVERIFY(!QJsonDocument(record).toJson().contains(marker));
    const QByteArray log = QJsonDocument(m_standin->control("GET", u"/control/log"_s)).toJson();
    // Shows that the log does cover this route; without it the next check would also pass on an
    // empty log.
    QVERIFY(log.contains("/contact-requests"));
    QVERIFY(!log.contains(marker));
    QVERIFY(!m_standin->output().contains(marker));
}

QTEST_GUILESS_MAIN(TestStandinContact)
#include "test_standin_contact.moc"
