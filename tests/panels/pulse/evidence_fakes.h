/*
 * Gives evidence panel tests a signed-in session and a backend whose answers the test releases by
 * hand. A call to ask queues an EvidenceRequest and returns a task that sleeps on it; the test
 * then calls answer or fail on that request, and the task resumes with the body or an ApiError.
 */
#pragma once

#include <memory>
#include <vector>

#include <QCoroSignal>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include "await.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"

namespace vantorel::test {

// One request of a fake backend, with what it was asked; it waits until the test settles it.
class EvidenceRequest final : public QObject
{
    Q_OBJECT
public:
    explicit EvidenceRequest(QStringList asked)
        : asked(std::move(asked))
    {
    }
    void answer(QJsonObject value)
    {
        body = std::move(value);
        Q_EMIT settled();
    }
    // The code must not be empty: awaitEvidence tells a failure from an answer by this text alone.
    void fail(QString code)
    {
        failure = std::move(code);
        Q_EMIT settled();
    }
    QStringList asked;
    QJsonObject body;
    QString failure;

Q_SIGNALS:
    void settled();
};

// Waits for the signal, not for a stored flag, so a request settled before the wait begins would
// never resume it. QCoro tasks start at once, so ask has already reached the wait when it returns.
inline QCoro::Task<QJsonObject> awaitEvidence(EvidenceRequest *request)
{
    co_await qCoro(request, &EvidenceRequest::settled);
    if (!request->failure.isEmpty())
        throw ApiError(request->failure);
    co_return request->body;
}

// A fresh preferences file, a signed-in session, a shared selection and the fake's requests.
struct EvidenceStores
{
    QTemporaryDir dir;
    // Member order matters here: the file lies in dir, and session is built from secure and
    // preferences.
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    SharedSymbolSelection selection;
    // Held by pointer, so a request keeps its address while the vector grows and a waiting task
    // still refers to it.
    std::vector<std::unique_ptr<EvidenceRequest>> requests;
    QList<bool> refreshing;
    QStringList picked;

    explicit EvidenceStores(bool signedIn = true)
    {
        if (signedIn)
            runTask(session.signInSession({.token = QStringLiteral("t"), .email = QStringLiteral(" User@Vantorel.local "),
                                           .timezone = QStringLiteral("Asia/Kuala_Lumpur")}));
    }
    // The suffix is the sign-in email trimmed and in lower case, although the constructor signs in
    // with spaces and capitals.
    static QString key(const QString &bare) { return bare + QStringLiteral("_user@vantorel.local"); }
    QCoro::Task<QJsonObject> ask(QStringList asked)
    {
        requests.push_back(std::make_unique<EvidenceRequest>(std::move(asked)));
        return awaitEvidence(requests.back().get());
    }
    // Needs at least one earlier call to ask, as back on an empty vector is undefined.
    EvidenceRequest &last() { return *requests.back(); }
};

} // namespace vantorel::test
