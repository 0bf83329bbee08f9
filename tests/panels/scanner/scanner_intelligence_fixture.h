/*
 * Owns the stores that a Scanner Intelligence state works on and hands out pointers to them
 * through inputs() and host(), so the struct must stay in place and outlive whatever uses them.
 */
#pragma once

#include <memory>

#include <QTemporaryDir>

#include "await.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

Q_DECLARE_METATYPE(vantorel::IntelligenceView)

namespace vantorel::test {

// What a Scanner Intelligence state needs around it: a fresh preferences file, a session, an
// activity tracker and the dashboard's shared selection.
struct MemoryStores
{
    // Declared first: members are built in this order and destroyed in reverse, so the folder
    // exists before the preferences path is taken from it and is removed last.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    ScannerSymbolSelection selection;

    ScannerIntelligenceState::Inputs inputs()
    {
        return {.session = &session, .preferences = &preferences, .activity = &activity};
    }
    PanelHostInputs host()
    {
        PanelHostInputs host;
        host.scannerSelection = &selection;
        return host;
    }
    void signIn(const QString &token, bool staff = false)
    {
        runTask(session.signInSession({.token = token, .email = QStringLiteral("user@vantorel.local"),
                                       .isAdmin = staff}));
    }
    // The record goes in as raw text under the state's own key, without a check of its form.
    void store(const QString &record)
    {
        preferences.setString(ScannerIntelligenceState::preferencesKey(), record);
    }
};

} // namespace vantorel::test
