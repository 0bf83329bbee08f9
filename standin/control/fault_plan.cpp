/*
 * Parses, stores and hands out the faults that a test injects. Fault::fromJson turns a control
 * request into a checked Fault, FaultPlan keeps them in the order they were added, and take gives
 * the first match for a request while counting down its uses. An answer is not built here; the
 * caller gets a copy of the fault and acts on it.
 */
#include "control/fault_plan.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr int kMaxDelayMs = 600000;

// Leaves out untouched when the member is absent or null, so the caller's initial value serves as
// the default; count thus stays 1.
bool readInt(const QJsonObject &json, const QString &key, int &out, QString &error)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    const double number = value.toDouble();
    // The range is tested before the casts, because converting an out-of-range double to an
    // integer is undefined. 1e9 also fits an int. The last test refuses fractions: 2.5 becomes 2
    // and no longer compares equal.
    if (!value.isDouble() || number < -1e9 || number > 1e9 || number != double(qint64(number))) {
        error = key + u" must be an integer"_s;
        return false;
    }
    out = int(number);
    return true;
}

// Same contract as readInt: absent or null keeps the default, and false means that error holds the
// reason.
bool readBool(const QJsonObject &json, const QString &key, bool &out, QString &error)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isBool()) {
        error = key + u" must be true or false"_s;
        return false;
    }
    out = value.toBool();
    return true;
}
} // namespace

std::optional<Fault> Fault::fromJson(const QJsonObject &json, QString &error)
{
    static const QStringList known{u"path"_s, u"server"_s, u"count"_s, u"delay_ms"_s, u"status"_s,
                                   u"body"_s, u"content_type"_s, u"malformed"_s, u"drop"_s};
    // Unknown members are refused, so a misspelled "delay" for "delay_ms" is reported instead of
    // giving a fault that does nothing.
    for (const QString &key : json.keys()) {
        if (!known.contains(key)) {
            error = u"unknown member "_s + key;
            return std::nullopt;
        }
    }
    Fault fault;
    fault.path = json.value(u"path"_s).toString(u"*"_s);
    if (fault.path != u"*"_s && !fault.path.startsWith(u'/')) {
        error = u"path must start with / or be *"_s;
        return std::nullopt;
    }
    fault.server = json.value(u"server"_s).toString(u"any"_s);
    int status = 0;
    // Status starts at 0 and stays there when absent. This flag tells that case from an explicit
    // 0, which has to fail the range check below.
    const bool statusGiven = json.contains(u"status"_s) && !json.value(u"status"_s).isNull();
    // The chain stops at the first failure, so error names the first wrong member.
    if (!readInt(json, u"count"_s, fault.remaining, error) || !readInt(json, u"delay_ms"_s, fault.delayMs, error)
        || !readInt(json, u"status"_s, status, error) || !readBool(json, u"drop"_s, fault.drop, error)
        || !readBool(json, u"malformed"_s, fault.malformed, error))
        return std::nullopt;
    // A count of 0 would never be used up by take, which removes a fault when its count falls from
    // 1 to 0; -1 is the one negative value with a meaning.
    if (fault.remaining == 0 || fault.remaining < -1) {
        error = u"count must be a positive number or -1"_s;
        return std::nullopt;
    }
    if (fault.delayMs < 0 || fault.delayMs > kMaxDelayMs) {
        error = u"delay_ms must be between 0 and 600000"_s;
        return std::nullopt;
    }
    if (statusGiven) {
        if (status < 100 || status > 599) {
            error = u"status must be between 100 and 599"_s;
            return std::nullopt;
        }
        fault.status = status;
    }
    if (json.contains(u"body"_s)) {
        if (!json.value(u"body"_s).isString()) {
            error = u"body must be a text"_s;
            return std::nullopt;
        }
        // An empty text is still a body, so a separate flag records that one was given.
        fault.hasBody = true;
        fault.body = json.value(u"body"_s).toString().toUtf8();
    }
    if (json.value(u"content_type"_s).isString())
        fault.contentType = json.value(u"content_type"_s).toString().toLatin1();
    return fault;
}

// The count shown is what remains: a fault added with 3 and taken once reads 2. The body and
// content type are left out.
QJsonObject Fault::toJson() const
{
    QJsonObject out{{u"path"_s, path}, {u"server"_s, server}, {u"count"_s, remaining},
                    {u"delay_ms"_s, delayMs}, {u"drop"_s, drop}, {u"malformed"_s, malformed}};
    if (status)
        out.insert(u"status"_s, *status);
    return out;
}

bool Fault::answers() const
{
    return drop || malformed || status.has_value() || hasBody;
}

void FaultPlan::add(const Fault &fault)
{
    m_faults.push_back(fault);
}

// The earliest added match wins and hides later ones until it is used up. With a one-time delay
// added before a one-time 500 for the same path, the first request is delayed and the second gets
// the 500.
std::optional<Fault> FaultPlan::take(const QString &server, const QString &path)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        const bool serverMatches = it->server == u"any"_s || it->server == server;
        const bool pathMatches = it->path == u"*"_s || it->path == path;
        if (!serverMatches || !pathMatches)
            continue;
        // Copied before the erase below, which invalidates the iterator. Returning right after
        // also keeps the loop from advancing it.
        Fault taken = *it;
        // With a count of 2 the first take leaves 1 and the second reaches 0 and removes the
        // fault. A count of -1 fails the first test, so it neither changes nor expires.
        if (it->remaining > 0 && --it->remaining == 0)
            m_faults.erase(it);
        return taken;
    }
    return std::nullopt;
}

void FaultPlan::clear()
{
    m_faults.clear();
}

QJsonArray FaultPlan::toJson() const
{
    QJsonArray out;
    for (const Fault &fault : m_faults)
        out.append(fault.toJson());
    return out;
}

} // namespace vantorel::standin
