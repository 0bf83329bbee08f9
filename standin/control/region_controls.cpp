/*
 * Keeps one set of misbehaviour switches per region code in a hash. An update edits a copy and
 * stores it only when each member has passed, and both reading paths give defaults for a code that
 * was never set.
 */
#include "control/region_controls.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace vantorel::standin {

RegionState RegionControls::state(const QString &code) const
{
    // A lookup of an unknown code returns a default state and adds no entry.
    return m_states.value(code);
}

bool RegionControls::update(const QString &code, const QJsonObject &json, QString &error)
{
    RegionState next = m_states.value(code);
    for (const QString &key : json.keys()) {
        const QJsonValue value = json.value(key);
        if (key == u"slow_ms"_s) {
            const double ms = value.toDouble(-1);
            // The range is tested before the cast, so the int conversion cannot overflow. 1500
            // passes; 1.5 becomes 1, differs, and is refused.
            if (!value.isDouble() || ms < 0 || ms > 600000 || ms != double(int(ms))) {
                error = u"slow_ms must be an integer between 0 and 600000"_s;
                return false;
            }
            next.slowMs = int(ms);
        } else if (key == u"unhealthy"_s || key == u"refuse_tokens"_s) {
            if (!value.isBool()) {
                error = key + u" must be true or false"_s;
                return false;
            }
            (key == u"unhealthy"_s ? next.unhealthy : next.refuseTokens) = value.toBool();
        } else {
            error = u"unknown member "_s + key;
            return false;
        }
    }
    // Early returns above skip this insert, so an error in a later member also discards the
    // earlier ones.
    m_states.insert(code, next);
    return true;
}

void RegionControls::reset()
{
    m_states.clear();
}

QJsonObject RegionControls::toJson(const QString &code) const
{
    const RegionState current = state(code);
    return QJsonObject{{u"slow_ms"_s, current.slowMs},
                       {u"unhealthy"_s, current.unhealthy},
                       {u"refuse_tokens"_s, current.refuseTokens}};
}

} // namespace vantorel::standin
