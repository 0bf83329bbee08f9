/*
 * Keeps the screen's state in step with the server's profile answer. Loads and saves both end in
 * applyMacdProfiles, which rebuilds the state, emits changed and starts or stops the poll timer by
 * the status. A tick of that timer runs a quiet load, so polling ends once an answer brings a
 * status other than PENDING or PROCESSING. A preset picked on the screen changes only local state
 * until it is saved. m_saveSequence orders loads against saves, and after a wait the coroutines
 * check that the controller still exists and is not disposed.
 */
#include "panels/macd/shadow/macd_profile_settings_controller.h"

#include <QJsonArray>
#include <QPointer>

#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/values/value_readers.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/macd_preset_texts.h"
#include "panels/macd/shadow/macd_profile_requests.h"
#include "panels/macd/shadow/macd_profile_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Both the display order and the filter: a role outside this list is neither kept in the state nor
// shown.
const QStringList kRoles{u"early"_s, u"setup"_s, u"confirm"_s, u"trend"_s};

QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.isDouble() ? value.toVariant().toString() : QString();
}

// Tells an absent value from an empty one: null or missing gives none, while "" gives a present,
// empty text.
std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return textOf(value);
}

// A number or null; anything else fails the load.
std::optional<double> numberField(const QJsonObject &answer, const QString &key)
{
    const QJsonValue value = answer.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble())
        throw GeneralFailure(QString(key + u" must be a number"_s));
    return value.toDouble();
}

QString periodText(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() ? u"null"_s : value.toVariant().toString();
}

std::optional<QString> tokenOf(const SessionStore *session)
{
    if (!session || !session->token() || session->token()->isEmpty())
        return std::nullopt;
    return session->token();
}
} // namespace

bool MacdProfileSettingsState::canSave() const
{
    if (saving || isHistoryPreparing() || !chosenPresetKey)
        return false;
    // With nothing applied yet, the empty optional differs from any chosen key, so Save is open. A
    // FAILED status opens it for the applied preset too, as the retry.
    return chosenPresetKey != appliedPresetKey || status == u"FAILED";
}

QStringList shownProfileRoles(const QHash<QString, QJsonObject> &profilesByRole)
{
    QStringList roles;
    for (const QString &role : kRoles) {
        if (profilesByRole.contains(role))
            roles.append(role);
    }
    return roles;
}

QString presetPeriodsSummary(const QJsonObject &preset)
{
    QHash<QString, QString> periods;
    for (const QJsonValue &entry : preset.value(u"profiles"_s).toArray()) {
        if (!entry.isObject() || !entry[u"role"_s].isString())
            continue;
        // A repeated role overwrites the earlier one. Periods 5, 13 and 4 give "5-13-4"; a missing
        // one reads "null", as in "5-null-4".
        periods.insert(entry[u"role"_s].toString(), periodText(entry[u"fast_period"_s]) + u'-'
                                                        + periodText(entry[u"slow_period"_s]) + u'-'
                                                        + periodText(entry[u"signal_period"_s]));
    }
    QStringList pieces;
    for (const QString &role : kRoles) {
        if (periods.contains(role))
            pieces.append(macdProfileRoleLabel(AppLocalizations::current(), role) + u' ' + periods.value(role));
    }
    return pieces.join(u" · "_s);
}

QString noiseLevelLabel(const QJsonValue &noise)
{
    const QString code = textOf(noise);
    if (code == u"HIGH")
        return macdProfileText::noiseHigh();
    if (code == u"MEDIUM_HIGH")
        return macdProfileText::noiseMediumHigh();
    if (code == u"MEDIUM_LOW")
        return macdProfileText::noiseMediumLow();
    return macdProfileText::noiseMedium();
}

QString presetBestForText(const QJsonObject &preset)
{
    if (const std::optional<QString> text = macdProfileText::bestFor(textOf(preset.value(u"preset_key"_s))))
        return *text;
    return textOf(preset.value(u"suggested_use"_s));
}

MacdProfileSettingsController::MacdProfileSettingsController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_poll.setObjectName(u"macd-profile-poll-timer"_s);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &MacdProfileSettingsController::onPollTick);
}

MacdProfileSettingsController::~MacdProfileSettingsController()
{
    dispose();
}

void MacdProfileSettingsController::dispose()
{
    m_disposed = true;
    m_poll.stop();
}

// The pointer goes into m_state.presets and holds only until the next applyMacdProfiles replaces
// that list. With duplicate keys the first preset wins.
const QJsonObject *MacdProfileSettingsController::findPreset(const QString &key) const
{
    for (const QJsonObject &preset : m_state.presets) {
        if (textOf(preset.value(u"preset_key"_s)) == key)
            return &preset;
    }
    return nullptr;
}

const QJsonObject *MacdProfileSettingsController::chosenPreset() const
{
    return m_state.chosenPresetKey ? findPreset(*m_state.chosenPresetKey) : nullptr;
}

QCoro::Task<> MacdProfileSettingsController::loadMacdProfiles(bool showLoading)
{
    // Lives in the coroutine's frame, so after a wait it can tell that the controller is gone
    // before any member is touched.
    QPointer<MacdProfileSettingsController> self(this);
    if (m_disposed)
        co_return;
    if (showLoading) {
        m_state.loading = true;
        Q_EMIT changed();
    }
    // Remembered before the request goes out. A load begun at 4 that meets a save finds 5 or 6 on
    // return, and its answer is dropped.
    const int sequence = m_saveSequence;
    try {
        const std::optional<QString> token = tokenOf(m_services.session);
        if (!token)
            throw ApiError(u"invalid_token"_s);
        // Not a conditional expression: GCC 12 miscompiles co_await inside one.
        QJsonObject answer;
        if (m_services.fetch)
            answer = co_await m_services.fetch(*token);
        else
            answer = co_await fetchMacdProfiles(m_api, *token);
        if (!self || m_disposed)
            co_return;
        // Requested before the latest save: its status would undo the save's.
        if (sequence == m_saveSequence)
            applyMacdProfiles(answer);
    } catch (...) {
        if (!self || m_disposed)
            co_return;
        // A failed poll only reports: the timer is left as it was, so the next tick tries again.
        Q_EMIT message(macdProfileText::error() + u": "_s
                       + localizeApiError(AppLocalizations::current(), std::current_exception()));
    }
    if (showLoading) {
        m_state.loading = false;
        Q_EMIT changed();
    }
}

void MacdProfileSettingsController::applyMacdProfiles(const QJsonObject &answer)
{
    // Read first because they can throw: a bad number then leaves the old state whole.
    const std::optional<double> progress = numberField(answer, u"progress_pct"_s);
    const std::optional<double> retention = numberField(answer, u"retention_days"_s);
    const std::optional<double> warmup = numberField(answer, u"warmup_bars"_s);

    QList<QJsonObject> presets;
    for (const QJsonValue &entry : answer.value(u"presets"_s).toArray()) {
        if (entry.isObject())
            presets.append(entry.toObject());
    }
    const QString selected = textOf(answer.value(u"selected_preset_key"_s));
    // The pending preset goes before the active one, so a choice already sent for preparation
    // counts as applied.
    std::optional<QString> applied = optionalText(answer.value(u"pending_preset_key"_s));
    if (!applied)
        applied = optionalText(answer.value(u"active_preset_key"_s));

    // Tried in turn: the selected key, the first preset marked default, the first of the list. The
    // pointer goes into the local list, so its key and profiles are read out before that list is
    // moved into the state.
    const QJsonObject *current = nullptr;
    for (const QJsonObject &preset : presets) {
        if (textOf(preset.value(u"preset_key"_s)) == selected) {
            current = &preset;
            break;
        }
    }
    for (qsizetype i = 0; !current && i < presets.size(); ++i) {
        if (presets[i].value(u"is_default"_s) == true)
            current = &presets[i];
    }
    if (!current && !presets.isEmpty())
        current = &presets.first();
    const QJsonValue own = current ? current->value(u"profiles"_s) : QJsonValue();
    // The preset's own periods go first; the answer's top-level profiles fill in when they are
    // missing, empty or not an array.
    fillPeriodFields(own.isArray() && !own.toArray().isEmpty() ? own : answer.value(u"profiles"_s));

    m_state.chosenPresetKey = current ? std::optional(textOf(current->value(u"preset_key"_s))) : std::nullopt;
    m_state.presets = std::move(presets);
    m_state.appliedPresetKey = applied;
    // A missing status counts as PENDING and keeps the polling going, but a null one becomes an
    // empty text and stops it.
    m_state.status = answer.contains(u"status"_s) ? textOf(answer.value(u"status"_s)) : u"PENDING"_s;
    m_state.progress = progress.value_or(0);
    m_state.retentionDays = retention ? qint64(*retention) : 14;
    m_state.warmupBars = warmup ? qint64(*warmup) : 200;
    m_state.errorCode = optionalText(answer.value(u"error_code"_s));
    Q_EMIT changed();
    updateMacdHistoryPolling();
}

void MacdProfileSettingsController::fillPeriodFields(const QJsonValue &profiles)
{
    // Cleared first, so a role the new profiles lack does not keep the old preset's periods.
    m_state.profilesByRole.clear();
    for (const QJsonValue &entry : profiles.toArray()) {
        if (!entry.isObject())
            continue;
        const QString role = textOf(entry[u"role"_s]);
        if (kRoles.contains(role))
            m_state.profilesByRole.insert(role, entry.toObject());
    }
}

void MacdProfileSettingsController::updateMacdHistoryPolling()
{
    if (m_state.isHistoryPreparing() && !m_disposed) {
        // Starting a running QTimer would restart its interval, so an active one is left alone.
        if (!m_poll.isActive())
            m_poll.start();
    } else {
        m_poll.stop();
    }
}

void MacdProfileSettingsController::onPollTick()
{
    if (m_disposed || (m_services.activity && m_services.activity->idle()))
        return;
    // QCoro runs a task at once and lets it finish after the Task object is dropped, so the tick
    // need not wait.
    QCoro::Task<> load = loadMacdProfiles(false);
}

void MacdProfileSettingsController::selectRecommendedPreset(const QString &presetKey)
{
    if (presetKey.isEmpty() || m_state.isHistoryPreparing())
        return;
    const QJsonObject *preset = findPreset(presetKey);
    if (!preset)
        return;
    fillPeriodFields(preset->value(u"profiles"_s));
    m_state.chosenPresetKey = presetKey;
    Q_EMIT changed();
}

QCoro::Task<> MacdProfileSettingsController::saveMacdProfile()
{
    QPointer<MacdProfileSettingsController> self(this);
    if (m_disposed || m_state.saving || m_state.isHistoryPreparing() || !m_state.chosenPresetKey)
        co_return;
    m_state.saving = true;
    // Outdates loads already under way when the save starts; the second step, after the answer,
    // outdates those begun during it.
    ++m_saveSequence;
    Q_EMIT changed();
    try {
        const std::optional<QString> token = tokenOf(m_services.session);
        if (!token)
            throw ApiError(u"invalid_token"_s);
        // Copied before the wait, since selectRecommendedPreset is not blocked by saving and may
        // change the choice meanwhile.
        const QString key = *m_state.chosenPresetKey;
        QJsonObject answer;
        if (m_services.put)
            answer = co_await m_services.put(*token, key);
        else
            answer = co_await putMacdProfile(m_api, *token, key);
        if (!self || m_disposed)
            co_return;
        ++m_saveSequence;
        applyMacdProfiles(answer);
        Q_EMIT message(macdProfileText::saved());
    } catch (...) {
        if (!self || m_disposed)
            co_return;
        Q_EMIT message(macdProfileText::error() + u": "_s
                       + localizeApiError(AppLocalizations::current(), std::current_exception()));
    }
    // Runs after a failure too. The changed sent by applyMacdProfiles still saw saving as true, so
    // a second one is needed to let Save settle.
    m_state.saving = false;
    Q_EMIT changed();
}

} // namespace vantorel
