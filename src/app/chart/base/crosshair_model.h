#pragma once

#include <optional>

#include <QObject>
#include <QString>

namespace vantorel {

// Where the pointer is: the pane it is over, the value under it and its pixel y in that pane.
struct CrosshairPointer
{
    QString paneId;
    double value = 0.0;
    double y = 0.0;
    bool operator==(const CrosshairPointer &) const = default;
};

// The time shown under the time axis for the pointer's x.
struct CrosshairTimeTag
{
    QString text;
    double x = 0.0;
    bool operator==(const CrosshairTimeTag &) const = default;
};

// The crosshair of one chart, shared by its panes: the selected candle, the pointer and the time
// tag. Setters notify synchronously and only on a change; the pointer-driven parts emit
// cursorChanged, the selection selectionChanged.
class CrosshairModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrosshairModel)

public:
    explicit CrosshairModel(QObject *parent = nullptr);

    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(std::optional<int> index);

    const std::optional<CrosshairPointer> &pointer() const { return m_pointer; }
    void setPointer(const std::optional<CrosshairPointer> &pointer);

    const std::optional<CrosshairTimeTag> &timeTag() const { return m_timeTag; }
    void setTimeTag(const std::optional<CrosshairTimeTag> &tag);

    // The end of an interaction clears all three.
    void clear();

Q_SIGNALS:
    void cursorChanged();
    void selectionChanged();

private:
    std::optional<int> m_selectedIndex;
    std::optional<CrosshairPointer> m_pointer;
    std::optional<CrosshairTimeTag> m_timeTag;
};

} // namespace vantorel
