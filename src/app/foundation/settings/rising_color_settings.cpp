/*
 * Keeps the colour that marks a rise in memory and mirrors its name in the preferences store. The
 * constructor loads the stored name, and a later change is announced through changed() before it
 * is stored. One process-wide object is built by the first instance() call, while existing() only
 * looks and never builds.
 */
#include "foundation/settings/rising_color_settings.h"

#include "foundation/settings/preferences_store.h"
#include "foundation/settings/setting_write.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kRisingColorKey = u"rising_color"_s;
RisingColorSettings *g_instance = nullptr;
} // namespace

QString risingColorName(RisingColor color)
{
    return color == RisingColor::Red ? u"red"_s : u"green"_s;
}

std::optional<RisingColor> risingColorFromName(const QString &name)
{
    for (RisingColor color : {RisingColor::Green, RisingColor::Red}) {
        if (risingColorName(color) == name)
            return color;
    }
    return std::nullopt;
}

RisingColorSettings::RisingColorSettings(PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Nothing is connected to a new object yet, so a changed() sent from here reaches no listener;
    // read choice() after construction.
    load();
}

RisingColorSettings &RisingColorSettings::instance()
{
    // Lives to the end of the process; no owner would outlive it.
    static RisingColorSettings *const settings = [] {
        g_instance = new RisingColorSettings(PreferencesStore::shared());
        return g_instance;
    }();
    return *settings;
}

RisingColorSettings *RisingColorSettings::existing()
{
    return g_instance;
}

void RisingColorSettings::load()
{
    const std::optional<RisingColor> stored = risingColorFromName(m_store.getString(kRisingColorKey).value_or(QString()));
    // An absent or unknown name keeps the current choice instead of going back to Green.
    if (!stored || *stored == m_choice)
        return;
    m_choice = *stored;
    Q_EMIT changed();
}

void RisingColorSettings::setRisingColor(RisingColor color)
{
    if (color == m_choice)
        return;
    m_choice = color;
    Q_EMIT changed();
    storeSettingText(m_store, kRisingColorKey, risingColorName(color));
}

} // namespace vantorel
