#pragma once

#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "await.h"
#include "chart/drawings/chart_drawing.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_storage_events.h"
#include "foundation/settings/preferences_store.h"

namespace vantorel::test {

// A preferences store in a temporary folder that can be made to refuse writes: a plain file
// standing where its folder should be makes every write fail, also for root.
class DrawingStoreFixture
{
public:
    DrawingStoreFixture()
        : m_folder(m_dir.path() + QStringLiteral("/prefs"))
        , store(m_folder + QStringLiteral("/preferences.json"))
    {
        DrawingStorageEvents::resetForTests();
    }

    // Queued writes hold the store: they finish before it goes.
    ~DrawingStoreFixture()
    {
        for (const auto &controller : m_controllers)
            runTask(controller->pendingWrites());
        m_controllers.clear();
    }
    DrawingStoreFixture(const DrawingStoreFixture &) = delete;
    DrawingStoreFixture &operator=(const DrawingStoreFixture &) = delete;

    ChartDrawingController &makeController()
    {
        m_controllers.push_back(std::make_unique<ChartDrawingController>(store));
        return *m_controllers.back();
    }

    void setFailing(bool failing)
    {
        if (failing) {
            QDir(m_folder).removeRecursively();
            QFile blocker(m_folder);
            blocker.open(QIODevice::WriteOnly);
        } else {
            QFile::remove(m_folder);
        }
    }

    // The stored file read back by a second store, as the next start would see it.
    PreferencesStore reopened() const { return PreferencesStore(store.filePath()); }

private:
    QTemporaryDir m_dir;
    QString m_folder;

public:
    PreferencesStore store;

private:
    std::vector<std::unique_ptr<ChartDrawingController>> m_controllers;
};

inline ChartDrawing lineDrawing(const QString &id, std::optional<QString> timeframe = std::nullopt)
{
    return newChartDrawing({.id = id, .tool = DrawingTool::Measure,
                            .points = {{1.7e12, 100}, {1.7e12 + 60000, 110}}, .timeframe = std::move(timeframe)});
}

} // namespace vantorel::test
