#pragma once

#include <vector>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QStaticText>
#include <QStringList>

#include "chart/base/pane_view.h"

namespace vantorel {

// One bar's caption column in the bottom band: its caption lines, then its coin.
struct SignalCaption
{
    QStringList lines;
    QString coin;
};

struct SignalCaptionStyle
{
    QFont lineFont;
    QFont coinFont;
    QColor lineColour;
    QColor coinColour;
    double gap = 8.0; // below the plot
};

// The caption columns under the bars (at their index on the time axis), painted in the pane's
// bottom band; only the columns whose slot is on screen are laid out.
class SignalCaptionPaneView final : public PaneView
{
public:
    struct Text
    {
        QPointF at; // top left
        QStaticText text;
        bool coin = false;
    };

    explicit SignalCaptionPaneView(int zOrder = 0);

    void setCaptions(std::vector<SignalCaption> captions);
    void setStyle(const SignalCaptionStyle &style);
    const std::vector<Text> &renderData(const PaneContext &context);

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    std::vector<SignalCaption> m_captions;
    SignalCaptionStyle m_style;
    std::vector<Text> m_texts;
};

} // namespace vantorel
