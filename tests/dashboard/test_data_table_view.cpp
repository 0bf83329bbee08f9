/*
 * Drives a DataTableView through a TLS fixture server whose routes answer with a single row
 * carrying the requested page number as its id, so the rows on show reveal which answer the view
 * has taken. Each test sets the route for the table's data path first, signs in through an
 * AuthFixture, hands the view to the navigator and then pages forward. The server is one member
 * shared by the test functions and starts listening in initTestCase, before any route is used.
 */
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include "admin/data_table_view.h"
#include "auth_fixture.h"
#include "await.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
// A page of one row whose id is the page number, answered after the given delay.
TlsFixtureServer::Reply pageReply(int page, int delayMs, const QByteArray &extra)
{
    return {.status = 200,
            .body = R"({"data":[{"id":)" + QByteArray::number(page) + R"(,"symbol":"BTCUSDT"}],"columns":["id","symbol"])"
                    + extra + "}",
            .delayMs = delayMs};
}

int pageOf(const TlsFixtureServer::Request &request)
{
    const QByteArray target = request.target;
    const qsizetype mark = target.indexOf('?');
    // For "/generic/data/t?page=2" this gives 2. Without a '?' the mark is -1, the whole target is
    // parsed as a query, no page item is found and the result is 0.
    return QUrlQuery(QString::fromLatin1(target.mid(mark + 1))).queryItemValue(u"page"_s).toInt();
}
} // namespace

// The browser's paging against a fixture server: late answers of earlier pages are dropped, and
// the next button and the total follow what the answer says or leaves out.
class DataTableViewTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_server.listen());
        m_server.reply("/generic/tables", {.status = 200, .body = "[]"});
    }

    void lateAnswerOfAnEarlierPageIsDropped()
    {
        // Page 2 answers after page 3.
        m_server.route("/generic/data/t", [](const TlsFixtureServer::Request &request) {
            const int page = pageOf(request);
            // Only page 2 is held back, for 600 ms, so page 3's answer overtakes it. The fixed
            // wait further down has to stay longer than this delay.
            return pageReply(page, page == 2 ? 600 : 0, R"(,"total":500,"has_more":true)");
        });
        test::AuthFixture fixture(m_server.baseUrl());
        test::runTask(fixture.session.signInSession({.token = u"t"_s, .email = u"a@b.c"_s}));
        auto *view = new DataTableView(fixture.services, DataTableRequest{.table = u"t"_s, .title = u"T"_s});
        fixture.navigator().replaceAll(view);
        QTRY_VERIFY(!view->rows().isEmpty());
        view->nextPage();
        // Follows the first step without waiting, so page 3 is asked for while page 2 is still
        // outstanding.
        view->nextPage();
        QTRY_COMPARE(m_server.requestCount("/generic/data/t"), 3);
        QTRY_VERIFY(!view->refreshing());
        QCOMPARE(view->rows().first().toObject().value(u"id"_s).toInt(), 3);
        QTest::qWait(800); // page 2's answer arrives now and must change nothing
        QCOMPARE(view->rows().first().toObject().value(u"id"_s).toInt(), 3);
        QCOMPARE(view->page(), 3);
    }

    void nextAndTotalFromTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("total");
        // This row and the next put the end of page 2 at row 100: a total of 100 leaves nothing to
        // page to, while 101 leaves one more row.
        QTest::newRow("no has_more, 100 rows") << QByteArray(R"(,"total":100)") << false << u"Total: 100"_s;
        QTest::newRow("no has_more, 101 rows") << QByteArray(R"(,"total":101)") << true << u"Total: 101"_s;
        QTest::newRow("has_more wins") << QByteArray(R"(,"total":100,"has_more":true)") << true << u"Total: 100"_s;
        // An inexact total only adds the plus sign; it does not enable the next button.
        QTest::newRow("lower bound") << QByteArray(R"(,"total":100,"total_exact":false)") << false << u"Total: 100+"_s;
    }
    void nextAndTotalFromTheAnswer()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, next);
        QFETCH(QString, total);
        // The text is captured by value because the handler stays in the server after this
        // function has returned.
        m_server.route("/generic/data/t", [extra](const TlsFixtureServer::Request &request) {
            return pageReply(pageOf(request), 0, extra);
        });
        test::AuthFixture fixture(m_server.baseUrl());
        test::runTask(fixture.session.signInSession({.token = u"t"_s, .email = u"a@b.c"_s}));
        auto *view = new DataTableView(fixture.services, DataTableRequest{.table = u"t"_s, .title = u"T"_s});
        fixture.navigator().replaceAll(view);
        QTRY_VERIFY(!view->rows().isEmpty());
        view->nextPage();
        // The page number alone does not show that the answer is in. The id 2 proves that the
        // second page's row has arrived before the buttons and the total are read.
        QTRY_VERIFY(view->page() == 2 && !view->refreshing() && view->rows().first().toObject().value(u"id"_s) == 2);
        QCOMPARE(view->findChild<QToolButton *>(u"trends-table-next"_s)->isEnabled(), next);
        QVERIFY(view->findChild<QToolButton *>(u"trends-table-previous"_s)->isEnabled());
        QCOMPARE(view->findChild<QLabel *>(u"trends-table-total"_s)->text(), total);
    }

private:
    TlsFixtureServer m_server;
};

QTEST_MAIN(DataTableViewTest)
#include "test_data_table_view.moc"
