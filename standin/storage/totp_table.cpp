/*
 * Keeps authenticator secrets, one-time recovery codes and short-lived sign-in tokens in SQLite
 * and decides whether a code is accepted. At sign-in, issueSetup leads to confirmSetup for a new
 * authenticator and issueChallenge to verifyChallenge for an existing one, linked by a token that
 * is stored only as a hash. A profile setup needs no token, as its pending secret is kept under
 * the email. Both confirmations end in storeAuthenticator, which replaces the secret and the
 * recovery codes together. createSchema has to run first, and the users table must exist too,
 * because enrolling and resetting write its totp_enabled column.
 */
#include "storage/totp_table.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariant>

#include "storage/database.h"
#include "storage/token_crypto.h"
#include "storage/totp_code.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// last_step is the newest time step whose code was accepted. pending_secret is filled for setup
// tokens and NULL for challenges. A recovery code is unused while its used_at is NULL.
// totp_profile_pending has the email as its key, so an account has at most one profile setup under
// way.
const char16_t *const kSchema[] = {
    uR"(CREATE TABLE IF NOT EXISTS totp_authenticators (
        email TEXT PRIMARY KEY,
        secret BLOB NOT NULL,
        last_step INTEGER NOT NULL DEFAULT 0,
        enrolled_at INTEGER NOT NULL))",
    uR"(CREATE TABLE IF NOT EXISTS totp_enrolment_required (
        email TEXT PRIMARY KEY))",
    uR"(CREATE TABLE IF NOT EXISTS totp_tokens (
        token_hash TEXT PRIMARY KEY,
        kind TEXT NOT NULL,
        email TEXT NOT NULL,
        pending_secret BLOB,
        expiry INTEGER NOT NULL,
        attempts INTEGER NOT NULL DEFAULT 0))",
    uR"(CREATE TABLE IF NOT EXISTS totp_recovery_codes (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        email TEXT NOT NULL,
        salt BLOB NOT NULL,
        hash BLOB NOT NULL,
        used_at INTEGER))",
    uR"(CREATE TABLE IF NOT EXISTS totp_profile_pending (
        email TEXT PRIMARY KEY,
        secret BLOB NOT NULL,
        expiry INTEGER NOT NULL,
        attempts INTEGER NOT NULL DEFAULT 0))",
};

// Both kinds share totp_tokens. findToken asks for the kind as well, so a setup token cannot
// answer a challenge or the other way round.
const QString kSetup = u"setup"_s;
const QString kChallenge = u"challenge"_s;
// Without 0/O and 1/I, which are easy to misread when copied by hand.
constexpr char kRecoveryAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// Whole seconds, the unit of the stored expiries and of the step calculation; milliseconds would
// break both.
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Gives ten characters in the shape ABCDE-FGH23. The dash belongs to the text that is hashed, so
// it has to be typed as well. With eleven characters a recovery code can never be taken for a
// six-digit one.
QString newRecoveryCode()
{
    QString code;
    for (int i = 0; i < 10; ++i) {
        if (i == 5)
            code.append(u'-');
        // The alphabet has 24 letters and 8 digits, so bounded(32) reaches each of them and never
        // the closing zero.
        code.append(QLatin1Char(kRecoveryAlphabet[QRandomGenerator::system()->bounded(32)]));
    }
    return code;
}

// Decides in verifyChallenge between an authenticator code and a recovery code. The plain range
// test leaves out digits of other scripts.
bool isSixDigits(const QString &code)
{
    if (code.size() != 6)
        return false;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// One answer for an unknown or expired challenge, a token of another account and a lost race, so
// the caller cannot tell these apart.
TotpRefusal invalidRequest()
{
    return {u"authenticator_request_invalid"_s, u"Invalid or expired authenticator request"_s};
}

TotpRefusal invalidCode()
{
    return {u"authenticator_code_invalid"_s, u"Invalid authenticator code"_s};
}

// What findToken reads back. The email is already normalised, since insertToken stores it that
// way.
struct TokenRow
{
    QString email;
    QByteArray pendingSecret;
};
} // namespace

TotpTable::TotpTable(const Database &database)
    : m_database(database)
{
}

// Uses IF NOT EXISTS throughout, so it can run on a database that already has the tables. It stops
// at the first statement that fails.
bool TotpTable::createSchema()
{
    for (const char16_t *statement : kSchema) {
        QSqlQuery query = m_database.prepare(QString::fromUtf16(statement));
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

bool TotpTable::hasAuthenticator(const QString &email) const
{
    QSqlQuery query = m_database.prepare(u"SELECT 1 FROM totp_authenticators WHERE email = :email"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    return m_database.exec(query) && query.next();
}

// A flagged account that has an authenticator is not asked again, even while the flag row is still
// there.
bool TotpTable::requiresEnrolment(const QString &email) const
{
    QSqlQuery query = m_database.prepare(u"SELECT 1 FROM totp_enrolment_required WHERE email = :email"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    return m_database.exec(query) && query.next() && !hasAuthenticator(email);
}

// The plain token exists only in the return value; the row holds its hash, so a lost token cannot
// be read back and a new one has to be issued.
static std::optional<QString> insertToken(const Database &database, const QString &kind, const QString &email,
                                          const QByteArray &pendingSecret)
{
    const QString token = randomToken();
    QSqlQuery query = database.prepare(uR"(
        INSERT INTO totp_tokens (token_hash, kind, email, pending_secret, expiry)
        VALUES (:hash, :kind, :email, :secret, :expiry))"_s);
    query.bindValue(u":hash"_s, tokenHash(token));
    query.bindValue(u":kind"_s, kind);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    // A challenge passes no secret, which is stored as NULL.
    query.bindValue(u":secret"_s, pendingSecret.isEmpty() ? QVariant() : QVariant(pendingSecret));
    query.bindValue(u":expiry"_s, now() + TotpTable::kTokenLifetimeSeconds);
    if (!database.exec(query))
        return std::nullopt;
    return token;
}

// None means either that the account has no authenticator to ask for or that the token could not
// be stored.
std::optional<QString> TotpTable::issueChallenge(const QString &email)
{
    if (!hasAuthenticator(email))
        return std::nullopt;
    return insertToken(m_database, kChallenge, email, {});
}

// The parameters have to agree with totpCode and kTotpStepSeconds, or the app would show codes
// that never match.
static QString otpauthUri(const QString &email, const QByteArray &secret)
{
    // Keeps the @ readable but encodes the rest: the colon becomes %3A and a plus sign in the
    // address %2B, so the label cannot run into the query part.
    const QString label = QString::fromLatin1(QUrl::toPercentEncoding(u"Vantorel:"_s + UserTable::normalizeEmail(email), "@"));
    return u"otpauth://totp/"_s + label + u"?secret="_s + base32Encode(secret)
           + u"&issuer=Vantorel&algorithm=SHA1&digits=6&period=30"_s;
}

// The secret waits in the token's row and the account is unchanged until confirmSetup has seen a
// matching code, so a setup left halfway does not replace a working authenticator.
std::optional<TotpSetupIssue> TotpTable::issueSetup(const QString &email)
{
    // 20 bytes are 160 bits, exactly 32 base32 characters with no filler bits.
    const QByteArray secret = randomBytes(20);
    const std::optional<QString> token = insertToken(m_database, kSetup, email, secret);
    if (!token)
        return std::nullopt;
    return TotpSetupIssue{otpauthUri(email, secret), *token};
}

// The unexpired token of that kind; expired rows are dropped on the way.
static std::optional<TokenRow> findToken(const Database &database, const QString &kind, const QString &token)
{
    // The lookup below has no expiry condition of its own, so the expired rows have to go first. A
    // token with expiry 1000 still works at 999 and is gone at 1000.
    QSqlQuery cleanup = database.prepare(u"DELETE FROM totp_tokens WHERE expiry <= :now"_s);
    cleanup.bindValue(u":now"_s, now());
    database.exec(cleanup);
    if (token.isEmpty())
        return std::nullopt;
    QSqlQuery query = database.prepare(
        u"SELECT email, pending_secret FROM totp_tokens WHERE token_hash = :hash AND kind = :kind"_s);
    query.bindValue(u":hash"_s, tokenHash(token));
    query.bindValue(u":kind"_s, kind);
    if (!database.exec(query) || !query.next())
        return std::nullopt;
    return TokenRow{query.value(0).toString(), query.value(1).toByteArray()};
}

// Counts a wrong code; the token goes after the last allowed attempt.
static void countFailedAttempt(const Database &database, const QString &token)
{
    // The count has to rise before the limit is tested. With a limit of 3, the third wrong code
    // brings attempts to 3 and the row is deleted at once.
    database.transaction([&database, &token] {
        QSqlQuery update =
            database.prepare(u"UPDATE totp_tokens SET attempts = attempts + 1 WHERE token_hash = :hash"_s);
        update.bindValue(u":hash"_s, tokenHash(token));
        QSqlQuery drop =
            database.prepare(u"DELETE FROM totp_tokens WHERE token_hash = :hash AND attempts >= :limit"_s);
        drop.bindValue(u":hash"_s, tokenHash(token));
        drop.bindValue(u":limit"_s, TotpTable::kMaxAttempts);
        return database.exec(update) && database.exec(drop);
    });
}

// True only for the caller whose DELETE removed the row. Of two requests with the same token one
// gets true, and that is how the race is decided.
static bool dropToken(const Database &database, const QString &token)
{
    QSqlQuery query = database.prepare(u"DELETE FROM totp_tokens WHERE token_hash = :hash"_s);
    query.bindValue(u":hash"_s, tokenHash(token));
    return database.exec(query) && query.numRowsAffected() == 1;
}

// The secret, the account's flag and a new set of recovery codes: all of them or none.
static std::optional<QStringList> writeAuthenticator(const Database &database, const QString &email,
                                                     const QByteArray &secret, qint64 lastStep)
{
    // Has to run inside a transaction, as a failure halfway leaves earlier writes behind;
    // storeAuthenticator provides one.
    const QString key = UserTable::normalizeEmail(email);
    QSqlQuery upsert = database.prepare(uR"(
        INSERT INTO totp_authenticators (email, secret, last_step, enrolled_at) VALUES (:email, :secret, :step, :at)
        ON CONFLICT(email) DO UPDATE SET secret = excluded.secret, last_step = excluded.last_step,
            enrolled_at = excluded.enrolled_at)"_s);
    upsert.bindValue(u":email"_s, key);
    upsert.bindValue(u":secret"_s, secret);
    upsert.bindValue(u":step"_s, lastStep);
    upsert.bindValue(u":at"_s, now());
    QSqlQuery clearRequirement = database.prepare(u"DELETE FROM totp_enrolment_required WHERE email = :email"_s);
    clearRequirement.bindValue(u":email"_s, key);
    QSqlQuery flagUser = database.prepare(u"UPDATE users SET totp_enabled = 1 WHERE email = :email"_s);
    flagUser.bindValue(u":email"_s, key);
    // Codes from an earlier enrolment stop working here, before the new set is written.
    QSqlQuery clearCodes = database.prepare(u"DELETE FROM totp_recovery_codes WHERE email = :email"_s);
    clearCodes.bindValue(u":email"_s, key);
    if (!database.exec(upsert) || !database.exec(clearRequirement) || !database.exec(flagUser)
        || !database.exec(clearCodes))
        return std::nullopt;

    QStringList codes;
    for (int i = 0; i < TotpTable::kRecoveryCodeCount; ++i) {
        // The plain code is only returned to be shown to the user. The row keeps a hash with a
        // salt of its own, so the list cannot be produced again later.
        const QString code = newRecoveryCode();
        const QByteArray salt = randomBytes(16);
        QSqlQuery insert = database.prepare(
            u"INSERT INTO totp_recovery_codes (email, salt, hash) VALUES (:email, :salt, :hash)"_s);
        insert.bindValue(u":email"_s, key);
        insert.bindValue(u":salt"_s, salt);
        insert.bindValue(u":hash"_s, saltedHash(salt, code));
        if (!database.exec(insert))
            return std::nullopt;
        codes.append(code);
    }
    return codes;
}

// Gives seedAuthenticator its all-or-nothing behaviour. The two confirmations call it inside a
// transaction of their own, which also covers the removal of the token or pending secret.
static std::optional<QStringList> storeAuthenticator(const Database &database, const QString &email,
                                                     const QByteArray &secret, qint64 lastStep)
{
    return database.transaction([&] { return writeAuthenticator(database, email, secret, lastStep); });
}

// On failure the result is empty and refusal says why; on success refusal is left alone. The
// account comes from the token's row, not from the caller, and the pass carries the new recovery
// codes.
std::optional<TotpPass> TotpTable::confirmSetup(const QString &setupToken, const QString &code, TotpRefusal &refusal)
{
    const std::optional<TokenRow> row = findToken(m_database, kSetup, setupToken);
    if (!row || row->pendingSecret.isEmpty()) {
        refusal = {u"authenticator_setup_expired"_s, u"Authenticator setup has expired. Please try again."_s};
        return std::nullopt;
    }
    // The matching step is stored as last_step, so the code that confirmed the setup cannot be
    // used again to sign in.
    const std::optional<qint64> step = matchingTotpStep(row->pendingSecret, code.trimmed(), now());
    if (!step) {
        countFailedAttempt(m_database, setupToken);
        refusal = invalidCode();
        return std::nullopt;
    }
    // Two requests racing with the same token: only the one that removes it enrols. A failed
    // enrolment keeps the token, so the code can be sent again.
    bool tokenTaken = false;
    const std::optional<QStringList> codes = m_database.transaction([&]() -> std::optional<QStringList> {
        tokenTaken = dropToken(m_database, setupToken);
        if (!tokenTaken)
            return std::nullopt;
        return storeAuthenticator(m_database, row->email, row->pendingSecret, *step);
    });
    // Tested before codes, because codes is empty in both cases and only tokenTaken separates a
    // lost race from a failed write.
    if (!tokenTaken) {
        refusal = invalidRequest();
        return std::nullopt;
    }
    if (!codes) {
        refusal = {u"internal_error"_s, u"The authenticator could not be stored"_s};
        return std::nullopt;
    }
    return TotpPass{row->email, *codes};
}

// Expects the normalised email and uses the code up when it matches. With last_step 100, a code of
// step 101 is accepted and stored; after that the codes of 100 and 101 are refused, even while
// step 100 is still within the allowed clock difference.
static bool acceptAuthenticatorCode(const Database &database, const QString &email, const QString &code)
{
    QSqlQuery query = database.prepare(u"SELECT secret, last_step FROM totp_authenticators WHERE email = :email"_s);
    query.bindValue(u":email"_s, email);
    if (!database.exec(query) || !query.next())
        return false;
    const std::optional<qint64> step = matchingTotpStep(query.value(0).toByteArray(), code, now());
    // A code of a step already used does not sign in twice.
    if (!step || *step <= query.value(1).toLongLong())
        return false;
    // Repeats the comparison inside the UPDATE, so that of two requests that both read the old
    // last_step only one changes the row and is accepted. The one value bound to :step fills both
    // places.
    QSqlQuery update = database.prepare(
        u"UPDATE totp_authenticators SET last_step = :step WHERE email = :email AND last_step < :step"_s);
    update.bindValue(u":step"_s, *step);
    update.bindValue(u":email"_s, email);
    return database.exec(update) && update.numRowsAffected() == 1;
}

// Each row has its own salt, so the code cannot be looked up by hash; it is hashed again with the
// salt of each unused row until one matches. Upper-casing lets a code typed in small letters
// match.
static bool acceptRecoveryCode(const Database &database, const QString &email, const QString &code)
{
    const QString normalized = code.trimmed().toUpper();
    QSqlQuery query = database.prepare(
        u"SELECT id, salt, hash FROM totp_recovery_codes WHERE email = :email AND used_at IS NULL"_s);
    query.bindValue(u":email"_s, email);
    if (!database.exec(query))
        return false;
    while (query.next()) {
        if (!constantTimeEqual(saltedHash(query.value(1).toByteArray(), normalized), query.value(2).toByteArray()))
            continue;
        // The row is marked instead of deleted, and the test on used_at makes a second request
        // with the same code change no row and fail.
        QSqlQuery use = database.prepare(
            u"UPDATE totp_recovery_codes SET used_at = :at WHERE id = :id AND used_at IS NULL"_s);
        use.bindValue(u":at"_s, now());
        use.bindValue(u":id"_s, query.value(0));
        return database.exec(use) && use.numRowsAffected() == 1;
    }
    return false;
}

// Takes either a code from the authenticator or a recovery code. A wrong code leaves the token
// usable until the attempts run out; an accepted one removes it.
std::optional<TotpPass> TotpTable::verifyChallenge(const QString &email, const QString &challengeToken,
                                                   const QString &code, TotpRefusal &refusal)
{
    const std::optional<TokenRow> row = findToken(m_database, kChallenge, challengeToken);
    // The token has to belong to the account that is signing in. A mismatch is refused before the
    // code is looked at and does not count as an attempt.
    if (!row || row->email != UserTable::normalizeEmail(email)) {
        refusal = invalidRequest();
        return std::nullopt;
    }
    const QString trimmed = code.trimmed();
    // The code is used up together with the token, so a lost race uses up neither.
    bool accepted = false;
    const bool passed = m_database.transaction([&] {
        accepted = isSixDigits(trimmed) ? acceptAuthenticatorCode(m_database, row->email, trimmed)
                                        : acceptRecoveryCode(m_database, row->email, trimmed);
        // The token is removed only after the code was accepted, so a mistyped code does not end
        // the challenge.
        return accepted && dropToken(m_database, challengeToken);
    });
    // Counted after the transaction has ended, because a count written inside it would be undone
    // together with the refused attempt.
    if (!accepted) {
        countFailedAttempt(m_database, challengeToken);
        refusal = invalidCode();
        return std::nullopt;
    }
    // The code was right but the token was no longer there to remove, so another request has
    // already used it. No attempt is counted.
    if (!passed) {
        refusal = invalidRequest();
        return std::nullopt;
    }
    // Signing in creates no recovery codes, so the list stays empty.
    return TotpPass{row->email, {}};
}

// A second call replaces the pending secret and sets attempts back to 0, so codes from the earlier
// URI no longer match. The authenticator in use stays valid until confirmProfileSetup succeeds.
std::optional<QString> TotpTable::issueProfileSetup(const QString &email)
{
    const QByteArray secret = randomBytes(20);
    QSqlQuery upsert = m_database.prepare(uR"(
        INSERT INTO totp_profile_pending (email, secret, expiry, attempts) VALUES (:email, :secret, :expiry, 0)
        ON CONFLICT(email) DO UPDATE SET secret = excluded.secret, expiry = excluded.expiry, attempts = 0)"_s);
    upsert.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    upsert.bindValue(u":secret"_s, secret);
    upsert.bindValue(u":expiry"_s, now() + kTokenLifetimeSeconds);
    if (!m_database.exec(upsert))
        return std::nullopt;
    return otpauthUri(email, secret);
}

// Follows the same course as confirmSetup, with the email in place of the token: look up, compare,
// count a miss or take the pending row and enrol. Returns the new recovery codes.
std::optional<QStringList> TotpTable::confirmProfileSetup(const QString &email, const QString &code,
                                                          TotpRefusal &refusal)
{
    const QString key = UserTable::normalizeEmail(email);
    // The SELECT does not test the expiry, so a pending secret that has run out must be removed
    // before it.
    QSqlQuery cleanup = m_database.prepare(u"DELETE FROM totp_profile_pending WHERE expiry <= :now"_s);
    cleanup.bindValue(u":now"_s, now());
    m_database.exec(cleanup);
    QSqlQuery query = m_database.prepare(u"SELECT secret FROM totp_profile_pending WHERE email = :email"_s);
    query.bindValue(u":email"_s, key);
    if (!m_database.exec(query) || !query.next()) {
        refusal = {u"authenticator_setup_expired"_s, u"Authenticator setup has expired. Please try again."_s};
        return std::nullopt;
    }
    const QByteArray secret = query.value(0).toByteArray();
    const std::optional<qint64> step = matchingTotpStep(secret, code.trimmed(), now());
    if (!step) {
        // Same order as in countFailedAttempt: raise the count, then delete the row once it
        // reaches the limit, after which a new setup has to be issued.
        m_database.transaction([this, &key] {
            QSqlQuery update = m_database.prepare(
                u"UPDATE totp_profile_pending SET attempts = attempts + 1 WHERE email = :email"_s);
            update.bindValue(u":email"_s, key);
            QSqlQuery drop = m_database.prepare(
                u"DELETE FROM totp_profile_pending WHERE email = :email AND attempts >= :limit"_s);
            drop.bindValue(u":email"_s, key);
            drop.bindValue(u":limit"_s, kMaxAttempts);
            return m_database.exec(update) && m_database.exec(drop);
        });
        refusal = invalidCode();
        return std::nullopt;
    }
    // Two confirmations racing: only the one that removes the pending secret enrols.
    bool taken = false;
    const std::optional<QStringList> codes = m_database.transaction([&]() -> std::optional<QStringList> {
        // Matching the secret as well as the email covers a setup issued anew since the read
        // above. The code was checked against the old secret, so the DELETE then finds no row and
        // nothing is enrolled.
        QSqlQuery take =
            m_database.prepare(u"DELETE FROM totp_profile_pending WHERE email = :email AND secret = :secret"_s);
        take.bindValue(u":email"_s, key);
        take.bindValue(u":secret"_s, secret);
        taken = m_database.exec(take) && take.numRowsAffected() == 1;
        if (!taken)
            return std::nullopt;
        return storeAuthenticator(m_database, key, secret, *step);
    });
    if (!taken) {
        refusal = invalidRequest();
        return std::nullopt;
    }
    // Here the pending row was taken but the enrolment failed. The empty result undoes the removal
    // as well, so the same setup can be confirmed again.
    if (!codes)
        refusal = {u"internal_error"_s, u"The authenticator could not be stored"_s};
    return codes;
}

// Takes the account back to the state before enrolment and marks it as having to enrol. Open
// tokens and a pending profile setup go too, so one begun before the reset cannot be finished
// after it.
bool TotpTable::resetAuthenticator(const QString &email)
{
    const QString key = UserTable::normalizeEmail(email);
    return m_database.transaction([&] {
        // One transaction for all six, so the flag in users cannot disagree with the stored
        // authenticator. DO NOTHING lets an account that is already marked be reset again.
        const QString statements[] = {
            u"DELETE FROM totp_authenticators WHERE email = :email"_s,
            u"DELETE FROM totp_recovery_codes WHERE email = :email"_s,
            u"DELETE FROM totp_tokens WHERE email = :email"_s,
            u"DELETE FROM totp_profile_pending WHERE email = :email"_s,
            u"UPDATE users SET totp_enabled = 0 WHERE email = :email"_s,
            u"INSERT INTO totp_enrolment_required (email) VALUES (:email) ON CONFLICT(email) DO NOTHING"_s,
        };
        for (const QString &statement : statements) {
            QSqlQuery query = m_database.prepare(statement);
            query.bindValue(u":email"_s, key);
            if (!m_database.exec(query))
                return false;
        }
        return true;
    });
}

// Enrols with a known secret and no code check. Step 0 lies before any present-day step, so the
// current code works at once. Calling it again replaces the secret and the recovery codes.
std::optional<QStringList> TotpTable::seedAuthenticator(const QString &email, const QByteArray &secret)
{
    return storeAuthenticator(m_database, email, secret, 0);
}

// Marks the account without touching an authenticator it may have; requiresEnrolment stays false
// while there is one.
bool TotpTable::seedEnrolmentRequired(const QString &email)
{
    QSqlQuery query = m_database.prepare(
        u"INSERT INTO totp_enrolment_required (email) VALUES (:email) ON CONFLICT(email) DO NOTHING"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    return m_database.exec(query);
}

} // namespace vantorel::standin
