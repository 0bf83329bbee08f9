#pragma once

#include <memory>

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/indicator_selection.h"
#include "foundation/settings/preferences_store.h"

namespace selection_fixture {

enum class Mode { SignedIn, SignedOut, PublicLive };

inline const QString kScope = QStringLiteral("_trader@example.com");

// One chart's selection over its own preferences file, loaded from what `stored` puts there (key
// without the scope: a bool or a list of texts). The token is set only after the load, so no
// account pull starts; pushes of a signed-in selection fail without a server and are only logged.
struct Chart
{
    QTemporaryDir dir;
    vantorel::PreferencesStore store{dir.filePath(QStringLiteral("preferences.json"))};
    QString token;
    QStringList messages;
    QStringList handedOver;
    int clears = 0;
    vantorel::IndicatorResultCache cache;
    std::unique_ptr<vantorel::IndicatorSelection> selection;

    explicit Chart(Mode mode, const QVariantMap &stored = {})
    {
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (it->typeId() == QMetaType::Bool)
                store.setBool(it.key() + kScope, it->toBool());
            else
                store.setStringList(it.key() + kScope, it->toStringList());
        }
        vantorel::IndicatorSelection::Inputs in;
        in.publicLive = mode == Mode::PublicLive;
        in.store = &store;
        in.scope = kScope;
        in.token = [this] { return token; };
        in.smcAvailable = [] { return false; };
        in.showMessage = [this](const QString &text) { messages.append(text); };
        in.onAdvancedIndicatorTap = [this](const QString &label) { handedOver.append(label); };
        in.clearResults = [this] {
            ++clears;
            cache.clear();
        };
        selection = std::make_unique<vantorel::IndicatorSelection>(std::move(in));
        selection->loadMyChartPreferences();
        if (mode == Mode::SignedIn)
            token = QStringLiteral("token");
    }
};

} // namespace selection_fixture

Q_DECLARE_METATYPE(selection_fixture::Mode)
