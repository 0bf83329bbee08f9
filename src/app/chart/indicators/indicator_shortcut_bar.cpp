/*
 * Shows a sideways-scrolling row of toggle chips for the pinned indicators, then a button that
 * calls openSheet and, when a sub-panel is enabled, a wheel hint. rebuild() reads the selection,
 * folds what the row depends on into a string key and stops if the key is unchanged; otherwise it
 * builds a new row through chip() and swaps it in. A click changes the selection, not the row, so
 * the new state appears with the next rebuild(). The scroll position lives in the selection, and
 * m_restoring keeps the swap from overwriting it.
 */
#include "chart/indicators/indicator_shortcut_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/indicator_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString rgba(const QColor &colour, double alpha)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// The lock of a chip that needs a sign-in and the mouse of the wheel hint, outlined on a 24-unit grid.
QPixmap outlineIcon(bool lock, int size, const QColor &colour)
{
    // Twice the pixels at a device pixel ratio of 2 keeps the outline sharp on dense screens. With
    // size 14 the pixmap is 28 pixels wide, the grid is scaled by 14/24, and the 1.8-unit pen
    // comes out about 1.05 logical pixels thick.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (lock) {
        painter.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        QPainterPath shackle(QPointF(8, 10.5));
        shackle.lineTo(8, 7.5);
        // Qt counts arc angles counter-clockwise from three o'clock, so a sweep of -180 from 180
        // runs over the top from (8, 7.5) to (16, 7.5).
        shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        shackle.lineTo(16, 10.5);
        painter.drawPath(shackle);
    } else {
        painter.drawRoundedRect(QRectF(6.5, 3, 11, 18), 5.5, 5.5);
        painter.drawLine(QPointF(12, 7), QPointF(12, 11));
    }
    return pixmap;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 18);
    line->setStyleSheet(u"background:%1;border:none;"_s.arg(rgba(appliedTheme().outlineVariant, 1)));
    return line;
}
} // namespace

// The selection is held by reference and must outlive the bar. No row is made here: the bar stays
// empty until the first rebuild().
IndicatorShortcutBar::IndicatorShortcutBar(IndicatorSelection &selection, std::function<void()> openSheet,
                                           QWidget *parent)
    : QScrollArea(parent), m_selection(selection), m_openSheet(std::move(openSheet))
{
    setObjectName(u"price-indicator-shortcuts"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Swapping rows can move the scroll bar too. Storing that value would replace the kept
    // position, so nothing is stored during a restore.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_restoring)
            m_selection.setShortcutBarScroll(value);
    });
    // A new row has no width until it is laid out: the kept position is set again as it grows.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        // With 300 kept and the maximum growing through 0, 120 and 480, the value goes to 0, 120
        // and at last 300.
        if (m_restoring)
            horizontalScrollBar()->setValue(std::min(maximum, m_selection.shortcutBarScroll()));
    });
}

void IndicatorShortcutBar::rebuild(bool compact, double fontSize)
{
    const IndicatorSelection &s = m_selection;
    const QSet<QString> pinned = s.currentIndicatorShortcuts();
    const QStringList panels = availableSubPanelIndicators(s.publicLive());
    QStringList overlayChips;
    QStringList panelChips;
    // Walking the catalogue lists rather than the pinned set gives the chips and the key a stable
    // order, since a QSet has none. A pinned id found in neither list gets no chip.
    for (const QString &id : overlayIndicatorIds()) {
        if (pinned.contains(id))
            overlayChips.append(id);
    }
    for (const QString &id : panels) {
        if (pinned.contains(id))
            panelChips.append(id);
    }
    const bool hint = s.hasEnabledSubPanel(compact);
    const ThemeTokens &theme = appliedTheme();
    QString key = QString::number(compact) + QString::number(fontSize) + QString::number(hint) +
                  QString::number(int(currentAppLanguage())) + theme.primary.name() + theme.surface.name() + u'|';
    // A lit indicator "ma" that needs no sign-in adds "ma+,", an unlit one that needs it adds
    // "ma-l,". Anything new that alters the row has to enter the key, or the early return leaves
    // the old row up.
    for (const QString &id : overlayChips + panelChips)
        key += id + (s.isLit(id) ? u"+"_s : u"-"_s) + (s.needsSignIn(id) ? u"l,"_s : u","_s);
    key += QString::number(pinned.isEmpty());
    // widget() is null before the first row exists, so the first call always builds one.
    if (key == m_key && widget())
        return;
    m_key = key;

    auto *content = new QWidget();
    content->setObjectName(u"price-indicator-shortcuts-row"_s);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 6);
    row->setSpacing(4);
    for (const QString &id : overlayChips)
        row->addWidget(chip(id, compact, fontSize, content));
    if (!overlayChips.isEmpty() && !panelChips.isEmpty())
        row->addWidget(separator(content));
    for (const QString &id : panelChips)
        row->addWidget(chip(id, compact, fontSize, content));
    if (!pinned.isEmpty())
        row->addWidget(separator(content));

    auto *more = new QToolButton(content);
    more->setObjectName(u"price-indicators-more"_s);
    more->setText(indicatorText::indicators());
    more->setIcon(glyphIcon(Glyph::Tune, theme.primary));
    more->setIconSize(QSize(16, 16));
    more->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    more->setAutoRaise(true);
    more->setFocusPolicy(Qt::StrongFocus);
    more->setStyleSheet(u"QToolButton{color:%1;font-size:%2px;padding:2px 8px;border:none;}"_s.arg(theme.primary.name())
                            .arg(fontSize));
    connect(more, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a bar made without a callback ignores the
        // click.
        if (m_openSheet)
            m_openSheet();
    });
    row->addWidget(more);

    if (hint) {
        row->addSpacing(4);
        auto *wheel = new QWidget(content);
        wheel->setObjectName(u"price-wheel-hint"_s);
        auto *wheelRow = new QHBoxLayout(wheel);
        wheelRow->setContentsMargins(0, 0, 0, 0);
        wheelRow->setSpacing(4);
        auto *icon = new QLabel(wheel);
        icon->setPixmap(outlineIcon(false, 14, theme.onSurfaceVariant));
        wheelRow->addWidget(icon);
        auto *text = new QLabel(indicatorText::wheelHint(), wheel);
        text->setStyleSheet(u"color:%1;font-size:%2px;"_s.arg(theme.onSurfaceVariant.name()).arg(fontSize * 10 / 11));
        wheelRow->addWidget(text);
        row->addWidget(wheel);
    }
    row->addStretch(1);

    const int scroll = s.shortcutBarScroll();
    // Raised before the old row leaves, so that scroll bar moves caused by the swap are not stored
    // as the user's position.
    m_restoring = true;
    // A chip's click can lead here: its row goes once the click is over.
    if (QWidget *old = takeWidget())
        old->deleteLater();
    setWidget(content);
    // The scroll bar's height is counted even while it is hidden, so the bar keeps its height when
    // scrolling becomes necessary.
    setFixedHeight(content->sizeHint().height() + horizontalScrollBar()->sizeHint().height() + contentsMargins().top() +
                   contentsMargins().bottom());
    horizontalScrollBar()->setValue(scroll);
    // The flag stays up until control is back in the event loop, so range changes before then
    // still restore the kept position.
    QTimer::singleShot(0, this, [this] { m_restoring = false; });
}

// Reads lit and locked once, so a chip is right only until the selection changes. Both are part of
// the key in rebuild(), which then makes a new chip.
QWidget *IndicatorShortcutBar::chip(const QString &id, bool compact, double fontSize, QWidget *parent)
{
    const IndicatorSelection &s = m_selection;
    const ThemeTokens &theme = appliedTheme();
    const AppLanguage language = currentAppLanguage();
    const bool lit = s.isLit(id);
    const bool locked = s.needsSignIn(id);
    const QString label = indicatorShortLabel(id, language);

    auto *button = new QPushButton(parent);
    button->setObjectName(u"price-indicator:"_s + id);
    button->setCheckable(true);
    button->setChecked(lit);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    // The sign-in prompt takes the place of the help text. An unlocked chip whose id has no help
    // text gets no tooltip.
    if (locked)
        button->setToolTip(indicatorText::signInToUse(label));
    else if (const std::optional<QString> help = indicatorHelpText(id, language))
        button->setToolTip(*help);
    button->setStyleSheet(
        u"QPushButton{border:1px solid %1;border-radius:5px;background:%2;padding:0;}"
        u"QPushButton:focus{border:1px solid %3;}"_s.arg(lit ? rgba(theme.primary, 0.6) : rgba(theme.outline, 0.6),
                                                         lit ? rgba(theme.primary, 0.18) : u"transparent"_s,
                                                         theme.primary.name()));
    auto *inner = new QHBoxLayout(button);
    inner->setContentsMargins(compact ? 6 : 7, compact ? 4 : 5, compact ? 6 : 7, compact ? 4 : 5);
    inner->setSpacing(3);
    if (locked) {
        auto *lock = new QLabel(button);
        lock->setObjectName(u"price-indicator-locked:"_s + id);
        lock->setPixmap(outlineIcon(true, int(fontSize), theme.onSurfaceVariant));
        lock->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(lock);
    }
    auto *text = new QLabel(label, button);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setStyleSheet(u"color:%1;font-size:%2px;font-weight:%3;background:transparent;border:none;"_s
                            .arg(lit ? theme.primary.name() : theme.onSurfaceVariant.name())
                            .arg(fontSize)
                            .arg(lit ? 700 : 500));
    inner->addWidget(text);
    // QPushButton works out its size from its own text, which is empty here, so the size has to
    // come from the inner layout.
    button->setMinimumSize(inner->sizeHint());
    button->setFixedHeight(inner->sizeHint().height());
    connect(button, &QPushButton::clicked, this, [this, id, lit, button] {
        // The chip's look follows the selection, not the click.
        button->setChecked(lit);
        // Asks for the opposite of the state the chip was built with. This comes last because the
        // call can lead to a rebuild() that replaces the chip.
        m_selection.toggleIndicator(id, !lit);
    });
    return button;
}

} // namespace vantorel
