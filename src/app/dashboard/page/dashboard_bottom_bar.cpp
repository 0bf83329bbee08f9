/*
 * Shows navigation destinations as a row of equal-width icon-and-label buttons and turns a click
 * into destinationChosen with the button's index. The highlight moves only through setModel: a
 * click leaves the check state alone, so the owner has to answer the signal with a model that
 * carries the new index. A changed model replaces the whole set of buttons, after which
 * refreshFonts sizes the labels from the window; showing or resizing the bar repeats that sizing.
 * Colours are read from the applied theme while painting, so a repaint is enough to pick up
 * another theme.
 */
#include "dashboard/page/dashboard_bottom_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 20;
constexpr int kBarHeight = 60;

// One destination: its icon over a tinted pill while selected, the label under it. Checked while
// selected; a click reports the choice and leaves the state to the next model.
class DestinationButton final : public QAbstractButton
{
public:
    // The glyph is chosen once here and stays fixed, so a change of selection needs a new button
    // rather than a setChecked call.
    DestinationButton(const BottomDestination &destination, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_glyph(selected ? destination.selectedIcon : destination.icon)
    {
        setCheckable(true);
        setChecked(selected);
        setText(destination.label);
        setAccessibleName(destination.label);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // QAbstractButton would toggle a checkable button here on each click; doing nothing keeps the
    // highlight on the old destination until setModel rebuilds the row.
    void nextCheckState() override {}

    // Return and Enter go through click(), so they emit the same clicked signal as the mouse;
    // other keys keep the base handling.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &theme = appliedTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            painter.setPen(QPen(theme.primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
        }
        const QColor tone = isChecked() ? theme.primary : theme.onSurfaceVariant;
        const QFontMetrics metrics(font());
        const int gap = 4;
        // Icon, gap and label are centred as one block. With a height of 59 and a 14-pixel text
        // line, top is (59 - 20 - 4 - 14) / 2 = 10, and the label starts at 34.
        const int top = (height() - kIconSize - gap - metrics.height()) / 2;
        const QRect iconRect((width() - kIconSize) / 2, top, kIconSize, kIconSize);
        if (isChecked() || isDown()) {
            QColor pill = theme.primary;
            // The checked tint wins over the pressed one, so holding down the selected destination
            // does not fade its pill.
            pill.setAlphaF(isChecked() ? 0.14f : 0.08f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pill);
            // The pill is 52 by 26 around the 20-pixel icon; a radius of half its height makes the
            // ends fully round.
            const QRectF pillRect = QRectF(iconRect).adjusted(-16, -3, 16, 3);
            painter.drawRoundedRect(pillRect, pillRect.height() / 2, pillRect.height() / 2);
        }
        glyphIcon(m_glyph, tone).paint(&painter, iconRect);
        painter.setPen(isChecked() ? theme.primary : theme.onSurfaceVariant);
        const QRect labelRect(2, iconRect.bottom() + 1 + gap, width() - 4, metrics.height());
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text(), Qt::ElideRight, labelRect.width()));
    }

private:
    const Glyph m_glyph;
};

// A widget without a parent is its own window, so before the bar is embedded this measures the bar
// itself or its topmost ancestor.
QSizeF windowSizeOf(const QWidget *widget)
{
    const QWidget *top = widget->window();
    return top ? QSizeF(top->size()) : QSizeF(1280, 800);
}
} // namespace

DashboardBottomBar::DashboardBottomBar(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(u"dashboard_bottom_bar"_s);
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The one-pixel top margin keeps the buttons off the divider that paintEvent draws along the
    // upper edge.
    m_row->setContentsMargins(4, 1, 4, 0);
    m_row->setSpacing(0);
}

void DashboardBottomBar::setModel(const QList<BottomDestination> &destinations, int selectedIndex)
{
    // m_built lets the first call through even when it passes an empty list and -1, which equal
    // the initial members.
    if (m_built && destinations == m_destinations && selectedIndex == m_selected)
        return;
    m_built = true;
    m_destinations = destinations;
    m_selected = selectedIndex;

    // A rebuild from a destination's own click keeps the keyboard on the same place.
    int focusIndex = -1;
    // The focused index must be read before the old buttons are hidden, because hiding a focused
    // widget moves the focus away.
    const QWidget *focused = QApplication::focusWidget();
    QList<QWidget *> old;
    for (int index = 0; index < m_row->count(); ++index) {
        if (QWidget *button = m_row->itemAt(index)->widget()) {
            if (button == focused)
                focusIndex = index;
            old << button;
        }
    }
    // The old buttons may be inside their own click: they go when control returns to the loop.
    for (QWidget *button : std::as_const(old)) {
        m_row->removeWidget(button);
        button->hide();
        // Detaching at once leaves only the new buttons as children, which matters because they
        // reuse the same object names.
        button->setParent(nullptr);
        button->deleteLater();
    }

    for (qsizetype index = 0; index < destinations.size(); ++index) {
        auto *button = new DestinationButton(destinations.at(index), index == selectedIndex, this);
        button->setObjectName(u"bottom-destination:"_s + QString::number(index));
        connect(button, &QAbstractButton::clicked, this, [this, index] { Q_EMIT destinationChosen(int(index)); });
        m_row->addWidget(button, 1);
        button->show();
        // If the new list is too short to contain the old index, no button takes the focus.
        if (index == focusIndex)
            button->setFocus(Qt::TabFocusReason);
    }
    refreshFonts();
}

void DashboardBottomBar::refreshFonts()
{
    // The label size depends on the window, which may only be known once the bar is shown.
    const QSizeF window = windowSizeOf(this);
    // A font sized in pixels reports a point size of -1, so 10 points stands in for it.
    const double points = font().pointSizeF() > 0 ? font().pointSizeF() : 10.0;
    for (int index = 0; index < m_row->count(); ++index) {
        QWidget *button = m_row->itemAt(index)->widget();
        if (!button)
            continue;
        // Starting from the bar's own font, not the button's current one, keeps repeated calls
        // from compounding the scale. With 10 points and a scaled size of 11, the label gets about
        // 7.9 points.
        QFont label = font();
        // Body text is 14 logical pixels; the label is relative to it so the text scale applies.
        label.setPointSizeF(points * scaledFontSize(window, 11) / 14.0);
        label.setWeight(index == m_selected ? QFont::DemiBold : QFont::Medium);
        button->setFont(label);
    }
}

void DashboardBottomBar::resizeEvent(QResizeEvent *event)
{
    refreshFonts();
    QWidget::resizeEvent(event);
}

void DashboardBottomBar::showEvent(QShowEvent *event)
{
    refreshFonts();
    QWidget::showEvent(event);
}

void DashboardBottomBar::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.fillRect(rect(), theme.surfaceContainer);
    painter.fillRect(QRect(0, 0, width(), 1), theme.outlineVariant);
}

} // namespace vantorel
