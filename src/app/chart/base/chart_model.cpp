/*
 * Holds what the panes of one chart have in common and tells them when it changes. Signals from
 * the transform and the crosshair, and changes of axis, theme or texts, all end in invalidateAll,
 * which raises the level on each pane; the pane passes it on to its host. The scale is worked out
 * from the x range and the current transform on each call.
 */
#include "chart/base/chart_model.h"

#include <algorithm>

#include "chart/base/chart_pane.h"
#include "chart/base/view_transform_controller.h"

namespace vantorel {

ChartModel::ChartModel(ViewTransformController &transform, QObject *parent) : QObject(parent), m_transform(transform)
{
    connect(&m_transform, &ViewTransformController::changed, this,
            [this] { invalidateAll(InvalidationLevel::Light); });
    connect(&m_crosshair, &CrosshairModel::cursorChanged, this,
            [this] { invalidateAll(InvalidationLevel::Cursor); });
    connect(&m_crosshair, &CrosshairModel::selectionChanged, this,
            [this] { invalidateAll(InvalidationLevel::Cursor); });
}

// Defined here, where ChartPane is complete, because the unique_ptr members need its destructor.
ChartModel::~ChartModel() = default;

void ChartModel::setTimeAxis(int count, double xMin, double xMax)
{
    if (m_count == count && m_xMin == xMin && m_xMax == xMax)
        return;
    m_count = std::max(0, count);
    m_xMin = xMin;
    m_xMax = xMax;
    invalidateAll(InvalidationLevel::Light);
}

TimeScale ChartModel::timeScale(double plotWidth) const
{
    return TimeScale::fromTransform(m_xMin, m_xMax, plotWidth, m_transform.value());
}

void ChartModel::setTheme(const ChartTheme &theme)
{
    m_theme = theme;
    invalidateAll(InvalidationLevel::Full);
}

void ChartModel::clearTexts()
{
    m_texts.clear();
    invalidateAll(InvalidationLevel::Full);
}

ChartPane &ChartModel::addPane(const QString &id)
{
    if (ChartPane *existing = pane(id))
        return *existing;
    // Panes sit behind unique_ptr, so references handed out earlier stay valid when the vector
    // grows.
    m_panes.push_back(std::make_unique<ChartPane>(*this, id));
    return *m_panes.back();
}

ChartPane *ChartModel::pane(const QString &id) const
{
    const auto found = std::find_if(m_panes.begin(), m_panes.end(), [&](const auto &p) { return p->id() == id; });
    return found == m_panes.end() ? nullptr : found->get();
}

void ChartModel::removePane(const QString &id)
{
    // Destroys the pane together with its views; pointers obtained from addPane or pane must not
    // be used afterwards.
    std::erase_if(m_panes, [&](const auto &p) { return p->id() == id; });
}

QStringList ChartModel::paneIds() const
{
    QStringList ids;
    for (const auto &p : m_panes)
        ids << p->id();
    return ids;
}

void ChartModel::invalidateAll(InvalidationLevel level)
{
    for (const auto &p : m_panes)
        p->invalidate(level);
}

} // namespace vantorel
