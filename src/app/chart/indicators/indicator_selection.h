#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "chart/indicators/indicator_catalogue.h"
#include "chart/my_chart_preferences.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class PreferencesStore;

// One chart's indicator selection: what is on, the panel order, the pinned shortcuts and the two
// display switches, with the rules that change them, the device store they are kept in and the
// account copy of the shortcuts. Views read it after changed() and call its operations.
class IndicatorSelection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndicatorSelection)
public:
    struct Inputs
    {
        bool publicLive = false;
        PreferencesStore *store = nullptr;
        QString scope;
        ApiClient api;
        // The session's bearer token; empty while nobody is signed in.
        std::function<QString()> token;
        std::function<bool()> smcAvailable;
        // Replaces the message shown now, if any, by this one.
        std::function<void(const QString &)> showMessage;
        // The exchange-only host's answer to an advanced indicator; may be absent.
        std::function<void(const QString &label)> onAdvancedIndicatorTap;
        // A preset drops every computed indicator result.
        std::function<void()> clearResults;
    };

    explicit IndicatorSelection(Inputs inputs, QObject *parent = nullptr);

    // Reads the stored choices (one update), then pulls the account's shortcuts in the background.
    void loadMyChartPreferences();
    QCoro::Task<> pullIndicatorShortcuts();
    // After this no answer of the account is applied.
    void detach() { m_attached = false; }

    void toggleIndicator(const QString &id, bool on);
    void toggleIndicatorShortcut(const QString &id);
    void applyChartPreset(ChartPreset preset);
    void reorderChartPanels(int oldIndex, int newIndex);
    void setShowReadout(bool shown);
    void setTakerDivergences(bool on);
    void setSymbol(const std::optional<QString> &symbol);
    void setTimeframe(const std::optional<QString> &timeframe);
    void saveMyChartPreferences();
    // Raises the version, saves and pushes in the background, one push at a time; a failed push
    // is only logged.
    void saveIndicatorShortcuts();

    const MyChartPreferences &preferences() const { return m_preferences; }
    const QSet<QString> &activeIndicators() const { return m_preferences.enabledIndicators; }
    const QStringList &panelOrder() const { return m_preferences.panelOrder; }
    const std::optional<QSet<QString>> &indicatorShortcuts() const { return m_preferences.indicatorShortcuts; }
    int shortcutsVersion() const { return m_shortcutsVersion; }
    bool preferencesLoaded() const { return m_preferencesLoaded; }
    bool indicatorDefaultsApplied() const { return m_preferences.usingDefaultPreset; }
    bool publicLive() const { return m_inputs.publicLive; }
    // The shortcut bar's sideways scroll, kept across its rebuilds.
    int shortcutBarScroll() const { return m_shortcutBarScroll; }
    void setShortcutBarScroll(int value) { m_shortcutBarScroll = value; }

    IndicatorAvailability availability() const;
    bool needsSignIn(const QString &id) const;
    // On and usable: a locked id is never lit.
    bool isLit(const QString &id) const;
    QSet<QString> currentIndicatorShortcuts() const;
    std::optional<ChartPreset> detectChartPreset() const;
    QStringList availableIndicatorIds() const;
    QStringList visibleIndicatorPanels() const;
    bool hasEnabledSubPanel(bool compact) const;

Q_SIGNALS:
    void changed();

private:
    QString token() const;
    QCoro::Task<> pushShortcuts(QString failurePrefix);

    Inputs m_inputs;
    MyChartPreferences m_preferences;
    int m_shortcutsVersion = 0;
    bool m_preferencesLoaded = false;
    bool m_attached = true;
    int m_shortcutBarScroll = 0;
    bool m_pushing = false;
    bool m_pushAgain = false;
};

} // namespace vantorel
