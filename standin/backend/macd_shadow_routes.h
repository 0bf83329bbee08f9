#pragma once

#include <memory>

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

namespace vantorel::standin {

class MacdPresetTable;

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// One user's MACD preset choice and the preparation of its history.
struct MacdProfileChoice
{
    QString selected;
    QString active;
    QString pending;   // empty: nothing is being prepared
    QString status = QStringLiteral("READY");
    int step = 0;      // GETs seen since the save
    QString errorCode; // of a FAILED preparation
};

// The shared state of the shadow-book, live-book and profile answers, and what the tests switch.
struct MacdShadowState
{
    QString liveBookKey; // empty: the default book
    QString updatedBy;
    QString updatedAt;
    QHash<QString, MacdProfileChoice> choices; // by e-mail

    // Control: the next preparation ends FAILED with this code (empty: it ends READY).
    QString nextFailure;
    // Control: served in place of the status or the progress of every profile answer.
    QJsonValue statusOverride;
    QJsonValue progressOverride;
    // Control: served as the books answer's window_choices (undefined: the default 7, 14, 30).
    QJsonValue windowChoices;
    // Control: the first book's blockers carry free-form codes ("score_diff: 0.4", "NEW_GUARD(x)").
    bool oddBlockerCodes = false;
};

// GET "/dashboard/macd-shadow-books" (401 without a bearer, 403 for non-staff), query
// "window_days" (1..90, default 14), "timezone", "book": one book per enabled preset variant,
// keyed "preset:trigger[:flags]", and the window's newest 100 paper trades, entered at the MACD
// (12, 26, 9) crosses of the synthetic market's candles and closed by TP, SL, TRAIL or TIME_LIMIT.
// GET and PUT "/admin/strategy/live-book" (administrators only; sub-administrators get 403): PUT
// {"book_key": key or null}; an unknown or unavailable key is 400 {"error": {"code"}}.
// GET and PUT "/profile/macd-profiles" (bearer): the enabled presets of the administrators' table;
// a PUT {"preset_key"} of an enabled preset stores PENDING (another key is 400
// invalid_macd_profile_preset), each later GET moves it to PROCESSING 35 %, 70 %, then READY (or
// FAILED).
void registerMacdShadowRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                              std::shared_ptr<MacdShadowState> state, std::shared_ptr<const MacdPresetTable> presets);

// POST "/control/macd-shadow" {"next_failure": code or null, "status": any or null, "progress_pct":
// any or null, "window_choices": list or null, "odd_blocker_codes": bool, "reset": bool}: members
// left out keep their value; answers the state. A poll delayed past a save is the fault plan's
// delay on "/profile/macd-profiles".
void registerMacdShadowControlRoutes(RouteTable &routes, std::shared_ptr<MacdShadowState> state);

} // namespace vantorel::standin
