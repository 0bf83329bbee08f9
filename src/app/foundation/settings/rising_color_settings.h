#pragma once

#include <optional>

#include <QObject>
#include <QString>

namespace vantorel {

class PreferencesStore;

// Which colour marks a rise: Green (falls red) or Red (falls green).
enum class RisingColor { Green, Red };

// "green", "red".
QString risingColorName(RisingColor color);
// Exact names only.
std::optional<RisingColor> risingColorFromName(const QString &name);

// The rising-colour choice, stored on the device under "rising_color". Green until loaded.
// The root applies the theme again on changed(): labels marked with a trend restyle at once, and
// widgets that paint market colours read MarketColors again on their QEvent::StyleChange.
class RisingColorSettings final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RisingColorSettings)
public:
    // Loads the stored choice at once.
    explicit RisingColorSettings(PreferencesStore &store, QObject *parent = nullptr);

    // The process-wide holder over the shared preferences store, created on first use.
    static RisingColorSettings &instance();
    // The holder when it was created already, else null.
    static RisingColorSettings *existing();

    RisingColor choice() const { return m_choice; }

    // Takes a known stored name when it differs from the current choice, and notifies.
    void load();
    // A different colour is taken and announced first, then stored; a failed write is logged
    // and the colour stays for the running process.
    void setRisingColor(RisingColor color);

Q_SIGNALS:
    void changed();

private:
    PreferencesStore &m_store;
    RisingColor m_choice = RisingColor::Green;
};

} // namespace vantorel
