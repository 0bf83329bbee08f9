/*
 * Carries a browser sign-in through its stages as one row of oidc_requests. A start stores the row
 * under the hash of a fresh state, the identity page's answer adds a hand-off hash and an e-mail
 * address to that same row, and spending the hand-off deletes it. The conditions sit in the WHERE
 * clauses, so a row that is expired or at the wrong stage simply isn't found. The plain state and
 * hand-off code exist only in the return values; every later call hashes what it is given and
 * looks for that. createSchema has to succeed before the other calls can work.
 */
#include "storage/oidc_table.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QVariant>

#include "storage/database.h"
#include "storage/token_crypto.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// handoff_hash stays null until the identity page has answered, and that null marks a request as
// still pending. SQLite treats nulls as distinct under UNIQUE, so many pending rows can exist side
// by side.
constexpr auto kSchema = uR"(CREATE TABLE IF NOT EXISTS oidc_requests (
        state_hash TEXT PRIMARY KEY,
        provider TEXT NOT NULL,
        code_challenge TEXT NOT NULL,
        redirect_uri TEXT NOT NULL,
        handoff_hash TEXT UNIQUE,
        email TEXT,
        expiry INTEGER NOT NULL,
        purpose TEXT NOT NULL DEFAULT 'login',
        account TEXT))";

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

QString s256Challenge(const QString &codeVerifier)
{
    // The 32 digest bytes become 43 characters once the single padding sign is dropped. The URL
    // alphabet and the missing padding both matter, because spend compares this text with the
    // stored challenge character by character.
    return QString::fromLatin1(QCryptographicHash::hash(codeVerifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

OidcTable::OidcTable(const Database &database)
    : m_database(database)
{
}

bool OidcTable::createSchema()
{
    QSqlQuery query = m_database.prepare(QString::fromUtf16(kSchema));
    if (!m_database.exec(query))
        return false;
    // Data files from before linking lack the purpose and account columns.
    QSqlQuery columns = m_database.prepare(u"SELECT COUNT(*) FROM pragma_table_info('oidc_requests') WHERE name = 'purpose'"_s);
    if (!m_database.exec(columns) || !columns.next())
        return false;
    // A table just created above already has the column and skips this. The default fills the
    // existing rows with 'login', which SQLite requires for a NOT NULL column added to a table.
    if (columns.value(0).toInt() == 0) {
        QSqlQuery purpose = m_database.prepare(
            u"ALTER TABLE oidc_requests ADD COLUMN purpose TEXT NOT NULL DEFAULT 'login'"_s);
        QSqlQuery account = m_database.prepare(u"ALTER TABLE oidc_requests ADD COLUMN account TEXT"_s);
        return m_database.exec(purpose) && m_database.exec(account);
    }
    return true;
}

std::optional<QString> OidcTable::start(const QString &provider, const QString &codeChallenge,
                                        const QString &redirectUri, const QString &purpose, const QString &account)
{
    // Removes exactly the rows that the "expiry > :now" tests elsewhere would turn down. A failure
    // here does not stop the start, since pending, issueHandoff and spend check the expiry
    // themselves.
    QSqlQuery cleanup = m_database.prepare(u"DELETE FROM oidc_requests WHERE expiry <= :now"_s);
    cleanup.bindValue(u":now"_s, now());
    m_database.exec(cleanup);

    const QString state = randomToken();
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO oidc_requests (state_hash, provider, code_challenge, redirect_uri, expiry, purpose, account)
        VALUES (:state, :provider, :challenge, :redirect, :expiry, :purpose, :account))"_s);
    query.bindValue(u":state"_s, tokenHash(state));
    query.bindValue(u":provider"_s, provider);
    query.bindValue(u":challenge"_s, codeChallenge);
    query.bindValue(u":redirect"_s, redirectUri);
    query.bindValue(u":expiry"_s, now() + kLifetimeSeconds);
    query.bindValue(u":purpose"_s, purpose);
    // A plain login has no account and stores null. A given account is normalized just as redeem
    // does it, otherwise the comparison in spend would miss the row.
    query.bindValue(u":account"_s, account.isEmpty() ? QVariant() : QVariant(UserTable::normalizeEmail(account)));
    if (!m_database.exec(query))
        return std::nullopt;
    return state;
}

std::optional<OidcRequest> OidcTable::pending(const QString &state) const
{
    if (state.isEmpty())
        return std::nullopt;
    QSqlQuery query = m_database.prepare(uR"(
        SELECT provider, redirect_uri, purpose, account FROM oidc_requests
        WHERE state_hash = :state AND handoff_hash IS NULL AND expiry > :now)"_s);
    query.bindValue(u":state"_s, tokenHash(state));
    query.bindValue(u":now"_s, now());
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    // A null account column reads back as an empty string, so a login request comes out with an
    // empty account.
    return OidcRequest{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString()};
}

std::optional<QString> OidcTable::issueHandoff(const QString &state, const QString &email)
{
    const QString handoff = randomToken();
    // Testing and setting handoff_hash in one statement means a state gets one hand-off: a second
    // call changes no row and returns none. The lifetime starts anew here. A request started at
    // second 0 would expire at 600, but if it is answered at 590 its hand-off lasts until 1190.
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE oidc_requests SET handoff_hash = :handoff, email = :email, expiry = :expiry
        WHERE state_hash = :state AND handoff_hash IS NULL AND expiry > :now)"_s);
    query.bindValue(u":handoff"_s, tokenHash(handoff));
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    query.bindValue(u":expiry"_s, now() + kLifetimeSeconds);
    query.bindValue(u":state"_s, tokenHash(state));
    query.bindValue(u":now"_s, now());
    if (!m_database.exec(query) || query.numRowsAffected() != 1)
        return std::nullopt;
    return handoff;
}

void OidcTable::drop(const QString &state)
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM oidc_requests WHERE state_hash = :state"_s);
    query.bindValue(u":state"_s, tokenHash(state));
    m_database.exec(query);
}

std::optional<OidcIdentity> OidcTable::exchange(const QString &handoff, const QString &codeVerifier,
                                                OidcRefusal &refusal)
{
    // The empty account matches the null that start stored for a login, because spend turns both
    // into '' before comparing.
    return spend(handoff, codeVerifier, u"login"_s, {}, refusal);
}

std::optional<OidcIdentity> OidcTable::redeem(const QString &handoff, const QString &codeVerifier,
                                              const QString &purpose, const QString &account, OidcRefusal &refusal)
{
    return spend(handoff, codeVerifier, purpose, UserTable::normalizeEmail(account), refusal);
}

std::optional<OidcIdentity> OidcTable::spend(const QString &handoff, const QString &codeVerifier,
                                             const QString &purpose, const QString &account, OidcRefusal &refusal)
{
    // Set up front so that each early return below, a database failure included, reports the same
    // reason. It is still set when an identity is returned, so callers must go by the result and
    // not by the refusal.
    refusal = {u"oidc_request_expired"_s, u"The sign-in request has expired. Please try again."_s};
    if (handoff.isEmpty())
        return std::nullopt;
    // A hand-off counts only for the purpose, and for a link or reauth only for its own account.
    QSqlQuery query = m_database.prepare(uR"(
        SELECT code_challenge, email, provider FROM oidc_requests
        WHERE handoff_hash = :handoff AND expiry > :now AND purpose = :purpose AND IFNULL(account, '') = IFNULL(:account, ''))"_s);
    query.bindValue(u":handoff"_s, tokenHash(handoff));
    query.bindValue(u":now"_s, now());
    query.bindValue(u":purpose"_s, purpose);
    query.bindValue(u":account"_s, account);
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    const QString challenge = query.value(0).toString();
    const QString email = query.value(1).toString();
    const QString provider = query.value(2).toString();

    // Spent before the check, so a guessed verifier gets one try.
    QSqlQuery spent = m_database.prepare(u"DELETE FROM oidc_requests WHERE handoff_hash = :handoff"_s);
    spent.bindValue(u":handoff"_s, tokenHash(handoff));
    // If two calls read the same row before either deletes it, only the one whose DELETE removed
    // the row goes on.
    if (!m_database.exec(spent) || spent.numRowsAffected() != 1)
        return std::nullopt;
    // By now the row is gone. After a wrong verifier, a second try with the right one finds
    // nothing and is refused as oidc_request_expired.
    if (codeVerifier.isEmpty() || !constantTimeEqual(s256Challenge(codeVerifier).toUtf8(), challenge.toUtf8())) {
        refusal = {u"oidc_verification_failed"_s, u"The sign-in could not be verified."_s};
        return std::nullopt;
    }
    return OidcIdentity{provider, email};
}

} // namespace vantorel::standin
