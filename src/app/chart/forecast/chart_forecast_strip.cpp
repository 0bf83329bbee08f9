/*
 * Shows the forecast line in a label inside a scroll area, and hides itself when there is nothing
 * to say. setSymbol passes the symbol to the controller, which may start a load; the controller's
 * and the session's change signals, the layout mode and style events all lead to render. That
 * method asks the controller for pieces, turns them into coloured runs, fits the height and
 * reports when the strip appears or goes.
 */
#include "chart/forecast/chart_forecast_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "chart/base/text_runs_label.h"
#include "chart/forecast/forecast_strip_texts.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/rising_color_scope.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Do Vuvov's own green and red, picked by the rising-colour choice.
const QColor kChartGreen(0x4C, 0xAF, 0x50);
const QColor kChartRed(0xEF, 0x53, 0x50);
constexpr double kFontSize = 11;
constexpr double kBodyFontSize = 14;
} // namespace

ChartForecastStrip::ChartForecastStrip(ForecastStripController::Inputs inputs, QWidget *parent)
    : QWidget(parent), m_session(inputs.session)
{
    setObjectName(u"price-forecast"_s);
    // The session pointer was copied in the initializer list, because inputs is given away here;
    // the strip does not own the session.
    m_controller = std::make_unique<ForecastStripController>(std::move(inputs));
    connect(m_controller.get(), &ForecastStripController::changed, this, &ChartForecastStrip::render);
    // Signing in or out changes whether stripPieces gives anything, even when no new rows arrive.
    if (m_session)
        connect(m_session, &SessionStore::changed, this, &ChartForecastStrip::render);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"price-forecast-scroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_label = new TextRunsLabel();
    m_label->setObjectName(u"price-forecast-text"_s);
    m_label->setAutoFillBackground(false);
    // The scroll area takes ownership of the label here, which is why the label was made without a
    // parent.
    m_scroll->setWidget(m_label);
    layout->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // This also renders, so the controller, scroll area and label must exist by now.
    setInline(true);
    hide();
}

ChartForecastStrip::~ChartForecastStrip() = default;

void ChartForecastStrip::setSymbol(const std::optional<QString> &symbol)
{
    // Stored before the controller is asked, so that a render set off by its signal already uses
    // the new symbol.
    m_symbol = symbol;
    m_controller->scheduleForecastLoad(symbol);
    // Needed even when no load starts: after a change of symbol the rows held belong to the old
    // one, and the strip must stop showing them.
    render();
}

void ChartForecastStrip::setInline(bool inlineInToolbar)
{
    m_inline = inlineInToolbar;
    // Inline the label takes the row's width and cuts its end; on its own line it keeps its
    // whole width and the line scrolls.
    m_scroll->setWidgetResizable(m_inline);
    m_scroll->setHorizontalScrollBarPolicy(m_inline ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    render();
}

QString ChartForecastStrip::text() const
{
    // The label keeps its last runs while the strip is hidden, so its text counts only when there
    // is content.
    return m_hasContent ? m_label->text() : QString();
}

QSize ChartForecastStrip::sizeHint() const
{
    const QSize label = m_label->sizeHint();
    const int bar = m_inline ? 0 : m_scroll->horizontalScrollBar()->sizeHint().height();
    // On its own line the strip asks for scroll bar room only if the text is wider than it is: a
    // label of 500 by 16 in a width of 300 with a bar of 12 gives a height of 28.
    return {label.width(), label.height() + (label.width() > width() ? bar : 0)};
}

void ChartForecastStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours and point sizes are fixed into the runs at render time, so they have to be worked
    // out again after these changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::FontChange)
        render();
}

void ChartForecastStrip::render()
{
    // Style changes raised by this very render come back through changeEvent.
    if (m_rendering)
        return;
    m_rendering = true;
    const std::optional<QList<ForecastStripPiece>> pieces = m_controller->stripPieces(m_symbol);
    const bool hadContent = m_hasContent;
    m_hasContent = pieces.has_value();
    if (pieces) {
        const ThemeTokens &theme = appliedTheme();
        const MarketColors colours = marketColorsOf(this);
        const QColor rising = colours.risingColor(kChartGreen, kChartRed);
        const QColor falling = colours.fallingColor(kChartGreen, kChartRed);
        QFont font = this->font();
        // Qt gives -1 as the point size of a font set in pixels; 10 stands in for it then.
        const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
        // Keeps the strip's size in proportion to the body font: with a base of 10 and a scaled
        // size of 11, the text gets 10 * 11 / 14, about 7.9 points.
        const double points = base * scaledFontSize(windowLayoutSize(this), kFontSize) / kBodyFontSize;
        QList<TextRun> runs;
        for (const ForecastStripPiece &piece : *pieces) {
            const QColor colour = piece.tone == ForecastTone::Rising    ? rising
                                  : piece.tone == ForecastTone::Falling ? falling
                                                                        : theme.onSurface;
            runs.append({piece.text, colour, piece.bold ? QFont::Bold : QFont::Normal, points});
        }
        m_label->setRuns(std::move(runs));
        setToolTip(forecastStripText::tooltip());
        const int height = m_label->sizeHint().height();
        // Away from the toolbar, room for the bar is added so that it does not cover the text.
        m_scroll->setFixedHeight(height + (m_inline ? 0 : m_scroll->horizontalScrollBar()->sizeHint().height()));
        // The scroll area no longer sizes the label in this mode, so new text needs a new size set
        // by hand.
        if (!m_inline)
            m_label->resize(m_label->sizeHint());
        updateGeometry();
    }
    setVisible(m_hasContent);
    // Cleared before the signal, so a slot that calls setInline or setSymbol in answer gets a real
    // render and not an early return.
    m_rendering = false;
    if (hadContent != m_hasContent)
        Q_EMIT presenceChanged(m_hasContent);
}

} // namespace vantorel
