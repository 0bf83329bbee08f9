/*
 * Answers whether a token may see SMC, with one request shared by callers that ask with the same
 * token. checkSmcAccess() finds or creates the check in the static memo, run() fetches and stores
 * the answer, and the signal wakes the waiting coroutines.
 */
#include "chart/indicators/smc/smc_access.h"

#include <QCoroSignal>
#include <QObject>

#include "chart/indicators/smc/smc_requests.h"
#include "foundation/net/api_client.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// One check: its answer once known; the waiters wake on answered().
class AccessCheck final : public QObject
{
    Q_OBJECT
public:
    std::optional<bool> answer;

Q_SIGNALS:
    void answered();
};

struct Memo
{
    std::optional<QString> token;
    std::shared_ptr<AccessCheck> check;
};

Memo &memo()
{
    static Memo value;
    return value;
}

QCoro::Task<> run(ApiClient api, QString token, std::shared_ptr<AccessCheck> check)
{
    bool available = false;
    bool failed = false;
    try {
        const QJsonObject answer = co_await fetchSmcAccess(api, token);
        const QJsonValue value = answer.value(u"available"_s);
        // Only a JSON true grants access; a missing field, a string or a number counts as no.
        available = value.isBool() && value.toBool();
    } catch (...) {
        failed = true;
    }
    // Stored before the signal, since woken waiters read it. After a failure they get false.
    check->answer = available;
    // A failure is not kept: the next check with the same token asks again.
    if (failed && memo().check == check)
        memo().check.reset();
    Q_EMIT check->answered();
}
} // namespace

bool isStaffSession(const SessionStore &session)
{
    return session.isAdmin() || session.isSubadmin();
}

QCoro::Task<bool> SmcAccessCache::checkSmcAccess(const ApiClient &api, QString token)
{
    Memo &m = memo();
    std::shared_ptr<AccessCheck> check;
    if (m.token == token && m.check) {
        check = m.check;
    } else {
        // Waiters on the former token hold their own pointer to its check and still get its
        // answer.
        m.token = token;
        check = std::make_shared<AccessCheck>();
        m.check = check;
        // The task starts at once and runs on after its handle is dropped. It has its own copies
        // of the client and token, so the caller's api is not used after the first suspension.
        auto started = run(api, token, check);
        Q_UNUSED(started);
    }
    while (!check->answer)
        co_await qCoro(check.get(), &AccessCheck::answered);
    co_return *check->answer;
}

void SmcAccessCache::resetForTests()
{
    memo() = Memo{};
}

} // namespace vantorel

#include "smc_access.moc"
