/*
 * Loads a tenant's alert switches, keeps the edits and saves the difference. m_switches holds what
 * is shown and m_loaded what the backend last gave or accepted; changedSwitches compares the two.
 * Load and save are coroutines that report errors through onFailure and announce state through
 * changed(). Each checks a QPointer after its await, since the controller may be destroyed
 * meanwhile.
 */
#include "alerts/alert_controls_controller.h"

#include <QPointer>

#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kSoundKey = u"alert_sound_enabled"_s;

std::optional<QString> tokenOf(const SessionStore &session)
{
    const std::optional<QString> &token = session.token();
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}
} // namespace

// The order is a contract: AlertControlsScreen places the switches by index (0, 1 to 6, 7 to 10),
// and saves send them in this order.
const QStringList &tenantNotificationSwitchKeys()
{
    static const QStringList keys{kSoundKey,
                                  u"macd_crossover_alerts_enabled"_s,
                                  u"macd_confirm_trend_alerts_only"_s,
                                  u"macd_profile_alignment_alerts_enabled"_s,
                                  u"macd_direction_change_alerts_enabled"_s,
                                  u"macd_divergence_alerts_enabled"_s,
                                  u"macd_exit_alerts_enabled"_s,
                                  u"price_oi_extreme_alerts_enabled"_s,
                                  u"price_oi_mtf_alignment_alerts_enabled"_s,
                                  u"price_oi_position_build_alerts_enabled"_s,
                                  u"price_oi_squeeze_liquidation_alerts_enabled"_s};
    return keys;
}

AlertControlsController::AlertControlsController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

AlertControlsController::~AlertControlsController() = default;

// Walks the key list, not the hash, to get a fixed order. If exit alerts were loaded off and are
// toggled on, the result is that one pair; toggled off again, it is empty. A key missing from
// m_loaded counts as changed whatever its value.
TenantSwitches AlertControlsController::changedSwitches() const
{
    TenantSwitches changes;
    for (const QString &key : tenantNotificationSwitchKeys()) {
        if (!m_switches.contains(key))
            continue;
        const bool value = m_switches.value(key);
        if (!m_loaded.contains(key) || m_loaded.value(key) != value)
            changes.append({key, value});
    }
    return changes;
}

void AlertControlsController::toggle(const QString &key, bool on)
{
    m_switches.insert(key, on);
    Q_EMIT changed();
}

QCoro::Task<> AlertControlsController::loadAlertControls()
{
    QPointer self(this);
    const std::optional<QString> token = tokenOf(m_session);
    if (!token) {
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    try {
        QCoro::Task<QJsonObject> fetching = fetchTenantNotificationSettings(m_api, *token);
        const QJsonObject answer = co_await fetching;
        if (!self)
            co_return;
        QHash<QString, bool> switches;
        for (const QString &key : tenantNotificationSwitchKeys()) {
            // A missing key yields an undefined value, which equals neither true nor false: the
            // sound test then gives on, the other test off.
            const QJsonValue value = answer.value(key);
            // A missing sound switch means sound on, as the ticker and the backend read it.
            switches.insert(key, key == kSoundKey ? value != QJsonValue(false) : value == QJsonValue(true));
        }
        // Both maps are replaced only after the whole answer is read, so a failed request leaves
        // earlier values and edits as they were.
        m_switches = switches;
        m_loaded = switches;
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (onFailure)
            onFailure(error);
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> AlertControlsController::saveAlertControls()
{
    QPointer self(this);
    if (m_saving)
        co_return;
    m_saving = true;
    Q_EMIT changed();
    const std::optional<QString> token = tokenOf(m_session);
    if (!token) {
        m_saving = false;
        Q_EMIT changed();
        co_return;
    }
    // A snapshot, because the user can go on toggling during the request. Only these values reach
    // m_loaded afterwards: if a switch is sent as on and turned off meanwhile, it still differs
    // and goes out with the next save.
    const TenantSwitches sent = changedSwitches();
    try {
        QCoro::Task<QJsonObject> saving = saveTenantNotificationSettings(m_api, *token, sent);
        co_await saving;
        if (!self)
            co_return;
        for (const auto &[key, value] : sent)
            m_loaded.insert(key, value);
        if (onSaved)
            onSaved();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (onFailure)
            onFailure(error);
    }
    m_saving = false;
    Q_EMIT changed();
}

} // namespace vantorel
