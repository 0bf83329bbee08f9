/*
 * Keeps a working copy of one Fibonacci drawing apart from the drawing it was opened with, and
 * previews each accepted edit on the chart. Setters copy the current settings or points, alter the
 * copy and pass it through apply(), which stores it and sends it to the controller. Rejected input
 * leaves the working copy alone, though a bad ratio also marks its row. save() takes in the anchor
 * texts, checks the whole drawing and only then replaces the controller's one; clearPreview()
 * removes the preview afterwards.
 */
#include "chart/drawings/fibonacci_settings_editor.h"

#include <algorithm>
#include <cmath>

#include "chart/drawings/anchor_texts.h"
#include "chart/drawings/chart_drawing_controller.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Guarantees that fib() holds a value, because settings() dereferences it unchecked. Drawings
// passed to apply() must keep that true.
ChartDrawing withSettings(const ChartDrawing &drawing)
{
    return copyChartDrawing(drawing, {.fib = drawing.fib().value_or(newFibonacciSettings())});
}

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// m_zone is resolved from the member, since the parameter has already been moved from; this relies
// on m_userTimeZone being declared before m_zone. The storage key and load generation taken here
// are the baseline for chartUnchanged().
FibonacciSettingsEditor::FibonacciSettingsEditor(ChartDrawingController &controller, ChartDrawing drawing,
                                                 FibonacciCandles candles, QString userTimeZone)
    : m_controller(&controller)
    , m_drawing(drawing)
    , m_working(withSettings(drawing))
    , m_candles(std::move(candles))
    , m_userTimeZone(std::move(userTimeZone))
    , m_zone(resolveAnchorZone(m_userTimeZone))
    , m_storageKey(controller.storageKey())
    , m_loadGeneration(controller.loadGeneration())
{
}

bool FibonacciSettingsEditor::chartUnchanged() const
{
    // The QPointer turns null once the controller is destroyed, so it has to be tested before any
    // call through it.
    return m_controller && !m_controller->isDisposed() && m_controller->storageKey() == m_storageKey
        && m_controller->loadGeneration() == m_loadGeneration;
}

void FibonacciSettingsEditor::apply(ChartDrawing next)
{
    // The working copy advances even when the chart has changed; only the preview is withheld.
    m_working = std::move(next);
    if (chartUnchanged())
        m_controller->setPreviewDrawing(m_working);
}

void FibonacciSettingsEditor::changeSettings(const FibonacciSettingsChanges &changes)
{
    apply(copyChartDrawing(m_working, {.fib = copyFibonacciSettings(settings(), changes)}));
}

void FibonacciSettingsEditor::setDrawingColor(qint64 color)
{
    apply(copyChartDrawing(m_working, {.color = color, .fib = copyFibonacciSettings(settings(), {.oneColor = true})}));
}

void FibonacciSettingsEditor::setLocked(bool locked)
{
    apply(copyChartDrawing(m_working, {.locked = locked}));
}

void FibonacciSettingsEditor::setLevelEnabled(int index, bool enabled)
{
    QList<FibonacciLevel> levels = settings().levels();
    if (index < 0 || index >= levels.size())
        return;
    levels[index] = copyFibonacciLevel(levels[index], {.enabled = enabled});
    changeSettings({.levels = levels});
}

std::optional<double> FibonacciSettingsEditor::readRatio(const QString &text)
{
    const std::optional<double> value = readNumber(text);
    // Both limits are included: 10 and -10 pass, 10.01 does not.
    if (!value || std::fabs(*value) > 10)
        return std::nullopt;
    return value;
}

std::optional<double> FibonacciSettingsEditor::readPrice(const QString &text)
{
    const std::optional<double> value = readNumber(text);
    if (!value || !(*value > 0))
        return std::nullopt;
    return value;
}

bool FibonacciSettingsEditor::setLevelRatioText(int index, const QString &text)
{
    QList<FibonacciLevel> levels = settings().levels();
    if (index < 0 || index >= levels.size())
        return false;
    const std::optional<double> ratio = readRatio(text);
    if (!ratio) {
        // The mark makes save() return Invalid until this row gets a readable ratio, or until
        // removeLevel() or reset() clears all marks.
        m_invalidLevels.insert(index);
        return false;
    }
    m_invalidLevels.remove(index);
    levels[index] = copyFibonacciLevel(levels[index], {.ratio = *ratio});
    changeSettings({.levels = levels});
    return true;
}

void FibonacciSettingsEditor::setLevelColor(int index, qint64 color)
{
    QList<FibonacciLevel> levels = settings().levels();
    if (index < 0 || index >= levels.size())
        return;
    levels[index] = copyFibonacciLevel(levels[index], {.color = color});
    changeSettings({.oneColor = false, .levels = levels});
}

void FibonacciSettingsEditor::removeLevel(int index)
{
    QList<FibonacciLevel> levels = settings().levels();
    // At least one level always stays: with two levels one can go, with one the call does nothing.
    if (levels.size() < 2 || index < 0 || index >= levels.size())
        return;
    levels.removeAt(index);
    // Later rows move down by one, so removing row 1 turns row 3 into row 2. Marks are stored by
    // index and would then point at the wrong row, so they are dropped, and the new generation
    // shows that indexes have changed meaning.
    ++m_levelKeyGeneration;
    m_invalidLevels.clear();
    changeSettings({.levels = levels});
}

void FibonacciSettingsEditor::addLevel()
{
    QList<FibonacciLevel> levels = settings().levels();
    if (levels.size() >= kMaxLevels)
        return;
    // Appending leaves existing indexes as they were, so marks and key generation can stay.
    levels.append(FibonacciLevel(1.5, true, kDefaultFibLevelColor));
    changeSettings({.levels = levels});
}

QString FibonacciSettingsEditor::anchorPriceText(int n) const
{
    return anchorNumberText(m_working.points().value(n).price);
}

QString FibonacciSettingsEditor::anchorDateText(int n) const
{
    return formatAnchorTime(m_zone, m_working.points().value(n).time);
}

bool FibonacciSettingsEditor::applyAnchorTexts(const QString price0, const QString date0, const QString price1,
                                               const QString date1)
{
    const QString prices[2] = {price0, price1};
    const QString dates[2] = {date0, date1};
    QList<DrawingPoint> points;
    for (int j = 0; j < 2; ++j) {
        const std::optional<double> price = readPrice(prices[j]);
        const DrawingPoint own = m_working.points().value(j);
        // An untouched date keeps the anchor's exact time, milliseconds included.
        const std::optional<double> time = dates[j] == formatAnchorTime(m_zone, own.time)
            ? std::optional<double>(own.time)
            : parseAnchorTime(m_zone, dates[j]);
        // Points are collected first and applied together, so a bad second anchor doesn't leave
        // the first one half changed.
        if (!price || !time)
            return false;
        points.append({*time, *price});
    }
    if (!isValidDrawing(DrawingTool::Fibonacci, points))
        return false;
    apply(copyChartDrawing(m_working, {.points = points}));
    return true;
}

bool FibonacciSettingsEditor::canSnap(bool highs) const
{
    const QList<double> &values = highs ? m_candles.highs : m_candles.lows;
    return !values.isEmpty() && values.size() == m_candles.times.size();
}

bool FibonacciSettingsEditor::snapAnchorToCandle(int n, bool highs, const QString &dateText)
{
    if (!canSnap(highs) || n < 0 || n > 1)
        return false;
    const QList<double> &values = highs ? m_candles.highs : m_candles.lows;
    // A date that can't be parsed falls back to the anchor's current time.
    const double target = parseAnchorTime(m_zone, dateText).value_or(m_working.points().value(n).time);
    // Index 0 exists because canSnap() has refused empty lists. With times 100 and 200 and a
    // target of 150, both are 50 away and index 0 stays.
    qsizetype best = 0;
    for (qsizetype i = 1; i < m_candles.times.size(); ++i) {
        // Only a strictly nearer later candle wins, so a tie keeps the older one.
        if (std::fabs(m_candles.times[i] - target) < std::fabs(m_candles.times[best] - target))
            best = i;
    }
    const double price = values[best];
    if (!std::isfinite(price) || !(price > 0))
        return false;
    QList<DrawingPoint> points = m_working.points();
    points[n] = {m_candles.times[best], price};
    apply(copyChartDrawing(m_working, {.points = points}));
    return true;
}

void FibonacciSettingsEditor::swapAnchors()
{
    QList<DrawingPoint> points = m_working.points();
    if (points.size() < 2)
        return;
    std::swap(points[0], points[1]);
    apply(copyChartDrawing(m_working, {.points = points}));
}

void FibonacciSettingsEditor::reset()
{
    ++m_levelKeyGeneration;
    m_invalidLevels.clear();
    // Starts from the opening drawing, so edited anchors and colour go back too, while the levels
    // and other Fibonacci settings become new ones rather than those it was opened with.
    apply(copyChartDrawing(m_drawing, {.fib = newFibonacciSettings(), .locked = false}));
}

void FibonacciSettingsEditor::setAllGroups(bool on)
{
    changeSettings({.groups = on ? u"smhdwM"_s : QString()});
}

void FibonacciSettingsEditor::setGroup(QChar letter, bool on)
{
    // Each letter is added at most once, in the order the groups are switched on.
    QString groups = settings().groups();
    if (on && !groups.contains(letter))
        groups.append(letter);
    else if (!on)
        groups.remove(letter);
    changeSettings({.groups = groups});
}

QCoro::Task<FibonacciSettingsEditor::SaveResult> FibonacciSettingsEditor::save(QString price0, QString date0,
                                                                               QString price1, QString date1)
{
    // A marked row ends the save before the anchor texts are applied. Past this line the anchors
    // stay in the working copy even if a later check fails.
    if (!m_invalidLevels.isEmpty() || !applyAnchorTexts(price0, date0, price1, date1))
        co_return SaveResult::Invalid;
    const FibonacciSettings s = settings();
    if (std::none_of(s.levels().begin(), s.levels().end(), [](const FibonacciLevel &l) { return l.enabled(); }))
        co_return SaveResult::Invalid;
    // A drawing that isn't shared may have no groups.
    if (s.shared() && s.groups().isEmpty())
        co_return SaveResult::Invalid;
    if (!chartUnchanged())
        co_return SaveResult::ChartChanged;
    // The local pointer and copy carry all that is needed past this point, so no member is read
    // after the coroutine suspends in co_await.
    QPointer<ChartDrawingController> controller = m_controller;
    const ChartDrawing saved = m_working;
    controller->replaceDrawing(saved);
    if (m_saveAsDefault)
        co_await controller->saveFibonacciDefaults(*saved.fib(), saved.color());
    co_return SaveResult::Saved;
}

void FibonacciSettingsEditor::clearPreview()
{
    // After a chart switch or reload the preview may belong to other drawings, so it is left
    // alone.
    if (chartUnchanged() && m_controller->previewDrawing())
        m_controller->setPreviewDrawing(std::nullopt);
}

} // namespace vantorel
