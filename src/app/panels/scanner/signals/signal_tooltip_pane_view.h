#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include "chart/base/pane_view.h"

namespace vantorel {

// A bar's tooltip: its lines centred in a bordered box at most maxWidth wide, placed by
// anchoredBoxPosition above the anchor (the top of the bar), 8 away, kept inside the pane.
struct SignalTooltip
{
    QString text; // lines joined by "\n"
    QPointF anchor;
    QString key;
};

struct SignalTooltipStyle
{
    QFont font;
    QColor text;
    QColor fill;
    QColor border;
    double maxWidth = 220.0;
    double padX = 8.0;
    double padY = 6.0;
    double radius = 6.0;
};

class SignalTooltipPaneView final : public PaneView
{
public:
    explicit SignalTooltipPaneView(int zOrder = 0);

    void setTooltip(std::optional<SignalTooltip> tooltip);
    void setStyle(const SignalTooltipStyle &style);
    const std::optional<SignalTooltip> &tooltip() const { return m_tooltip; }
    // The box of the last prepared frame; none without a tooltip.
    const std::optional<QRectF> &box() const { return m_box; }
    std::optional<QRectF> itemRect(const QString &key) const override;

    // Lays the box out now (a tooltip move does this once, not per paint).
    const std::optional<QRectF> &renderData(const PaneContext &context);

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    std::optional<SignalTooltip> m_tooltip;
    SignalTooltipStyle m_style;
    QStaticText m_text;
    QSizeF m_textSize;
    std::optional<QRectF> m_box;
};

} // namespace vantorel
