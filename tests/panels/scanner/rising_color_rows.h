#pragma once

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "foundation/settings/preferences_store.h"
#include "foundation/settings/rising_color_settings.h"

Q_DECLARE_METATYPE(vantorel::RisingColor)

// The scanner's colours follow the process-wide rising-colour choice, so each case runs once
// with rises in green and once with rises in red.
namespace vantorel::test {

inline void startWithTestPreferences()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(PreferencesStore::defaultFilePath());
}

inline void dropTestPreferences()
{
    RisingColorSettings::instance().setRisingColor(RisingColor::Green);
    QFile::remove(PreferencesStore::defaultFilePath());
}

inline void useRisingColor(RisingColor choice)
{
    RisingColorSettings::instance().setRisingColor(choice);
}

// Adds the column "rising" and returns a row maker that names each case after its setting.
inline auto risingColorRows()
{
    QTest::addColumn<RisingColor>("rising");
    return [](const char *name, RisingColor choice) -> QTestData & {
        const QByteArray row = QByteArray(name) + (choice == RisingColor::Green ? " (green rises)" : " (red rises)");
        return QTest::newRow(row.constData()) << choice;
    };
}

constexpr RisingColor kBothSettings[] = {RisingColor::Green, RisingColor::Red};

} // namespace vantorel::test
