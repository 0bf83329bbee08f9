/*
 * Shows a rounded card that pages through the tour and runs the caller's callback when the user
 * skips or finishes. The constructor creates the child widgets once, and render() then fills in
 * the icon, words, button state and colours for m_step. It runs again after each advance and after
 * a language or palette change, while paintEvent draws the background beneath the children from
 * the same theme. The card neither hides nor deletes itself, so making it disappear is left to the
 * callback.
 */
#include "chart/chart_tour_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "chart/chart_toolbar_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace {
constexpr int kRadius = 12;
// Pixels the shadow drops below the card. The layout margin and the painted height both use it, so
// they change together.
constexpr int kShadow = 2;

// Must follow the step order of tourTitle and tourBody so that picture and words match.
Glyph stepGlyph(int step)
{
    switch (step) {
    case 0:
        return Glyph::CandlestickChart;
    case 1:
        return Glyph::NotificationsActive;
    default:
        return Glyph::StackedLineChart;
    }
}
} // namespace

ChartTourCard::ChartTourCard(std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent), m_onDismiss(std::move(onDismiss))
{
    setObjectName(u"chart-tour"_s);
    auto *column = new QVBoxLayout(this);
    // The bottom margin is 12 + 2 = 14, which keeps the same 12 px of padding above the painted
    // card edge as at the top.
    column->setContentsMargins(14, 12, 14, 12 + kShadow);
    column->setSpacing(8);
    auto *top = new QHBoxLayout();
    top->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(28, 28);
    top->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setObjectName(u"chart-tour-title"_s);
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    texts->addWidget(m_title);
    m_body = new QLabel(this);
    m_body->setObjectName(u"chart-tour-body"_s);
    m_body->setWordWrap(true);
    texts->addWidget(m_body);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto *actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    m_counter = new QLabel(this);
    m_counter->setObjectName(u"chart-tour-step"_s);
    actions->addWidget(m_counter);
    m_skip = new EnterToolButton(this);
    m_skip->setObjectName(u"chart-tour-skip"_s);
    m_skip->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_skip, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a card built without a callback ignores the
        // click instead.
        if (m_onDismiss)
            m_onDismiss();
    });
    actions->addWidget(m_skip);
    m_next = new EnterToolButton(this);
    m_next->setObjectName(u"chart-tour-next"_s);
    m_next->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_next, &QToolButton::clicked, this, &ChartTourCard::next);
    actions->addWidget(m_next);
    column->addLayout(actions);
    render();
}

void ChartTourCard::next()
{
    // Steps 0 and 1 advance. At step 2, 2 + 1 < 3 fails, so the callback runs and m_step stays at
    // 2; a further call would run it again.
    if (m_step + 1 < kSteps) {
        ++m_step;
        render();
        return;
    }
    if (m_onDismiss)
        m_onDismiss();
}

void ChartTourCard::render()
{
    const ThemeTokens &theme = appliedTheme();
    // While the flag is up, changeEvent ignores events that arrive during the setters below, which
    // keeps render() from re-entering itself.
    m_rendering = true;
    m_icon->setPixmap(glyphIcon(stepGlyph(m_step), theme.primary).pixmap(28, 28));
    m_title->setText(chartToolbarText::tourTitle(m_step));
    m_body->setText(chartToolbarText::tourBody(m_step));
    // m_step counts from 0 but the reader sees it from 1, so the first page reads "1 of 3".
    m_counter->setText(chartToolbarText::stepCounter(m_step + 1, kSteps));
    const bool last = m_step + 1 == kSteps;
    // On the last page the next button itself dismisses, so a separate skip would do the same
    // thing.
    m_skip->setVisible(!last);
    m_skip->setText(chartToolbarText::skip());
    m_next->setText(last ? chartToolbarText::gotIt() : chartToolbarText::next());
    m_title->setStyleSheet(u"color: %1;"_s.arg(theme.onSurface.name()));
    m_body->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
    m_counter->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
    // %1 is the text colour, %2 the fill and %3 the focus ring. With no resting border, the ring
    // is what marks keyboard focus.
    const QString button = u"QToolButton { color: %1; background: %2; border: none; border-radius: 16px; padding: 6px 14px; }"
                           u"QToolButton:focus { border: 2px solid %3; }"_s;
    m_skip->setStyleSheet(button.arg(theme.primary.name(), u"transparent"_s, theme.primary.name()));
    m_next->setStyleSheet(button.arg(theme.onPrimary.name(), theme.primary.name(), theme.onSurface.name()));
    m_rendering = false;
    // The background colours are read in paintEvent, so the card itself needs a repaint besides
    // its children.
    update();
}

void ChartTourCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px outline inside the widget, and the bottom gives up 2 px
    // more for the shadow. In a 100 px high widget the card spans 0.5 to 97.5 and its shadow 2.5
    // to 99.5.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kShadow);
    QColor shadow = theme.scrim;
    shadow.setAlphaF(theme.mode == ThemeMode::Dark ? 0.35F : 0.12F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    // Drawn before the card, which then covers all but the strip showing below it.
    painter.drawRoundedRect(card.translated(0, kShadow), kRadius, kRadius);
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.setBrush(theme.surfaceContainerHigh);
    painter.drawRoundedRect(card, kRadius, kRadius);
}

// Rendering again leaves m_step alone, so a language or palette switch keeps the user on the same
// page.
void ChartTourCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The theme and the language come as style and language changes; our own styling does not count.
    if (!m_rendering && (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange))
        render();
}

} // namespace vantorel
