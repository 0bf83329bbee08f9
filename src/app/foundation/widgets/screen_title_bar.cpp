/*
 * Lays out a back arrow, a title and any buttons added later in one row, and decides what going
 * back means. A click runs m_backAction when one is set and otherwise removes the screen from the
 * navigator; the keyboard's back action clicks the same button, so both take one path.
 * refreshBackButton() draws the icons and sets the arrow's and refresh button's texts, and runs
 * again after each added button, new title or palette change.
 */
#include "foundation/widgets/screen_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include "foundation/settings/app_language.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/tinted_icon.h"
#include "foundation/navigation/back_action.h"
#include "foundation/navigation/navigator.h"
#include "foundation/widgets/shared_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ScreenTitleBar::ScreenTitleBar(QWidget *screen, QWidget *parent)
    : QFrame(parent)
    , m_back(new QToolButton(this))
    , m_title(new QLabel(this))
{
    setObjectName(u"screen_title_bar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 16, 6);
    row->setSpacing(8);
    m_back->setObjectName(u"screen_back_button"_s);
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    // Flat, but a keyboard user still sees where focus is.
    m_back->setStyleSheet(u"QToolButton { border: none; background: transparent; padding: 4px; }"
                          "QToolButton:focus { border: 2px solid palette(highlight); border-radius: 6px; padding: 2px; }"_s);
    m_back->setIconSize(QSize(22, 22));
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setBold(true);
    m_title->setFont(font);
    row->addWidget(m_back);
    // The title takes the spare width, so buttons appended after it end up at the far end of the
    // row.
    row->addWidget(m_title, 1);
    refreshBackButton();
    // The screen may be gone by the time of a click; the QPointer is null then and nothing is
    // removed.
    QPointer<QWidget> target(screen);
    connect(m_back, &QToolButton::clicked, this, [this, target] {
        // Looked up at the click, not when connecting, so a setBackAction() made later still takes
        // effect.
        if (m_backAction)
            m_backAction();
        else if (target && Navigator::current())
            Navigator::current()->remove(target);
    });
    // Escape and the desktop's Back key (Alt+Left) do what the arrow does, while it is offered.
    QPointer<QToolButton> arrow(m_back);
    // The namespace is spelled out because the member setBackAction(), which takes one argument,
    // hides the free function here.
    vantorel::setBackAction(screen, [arrow] {
        if (arrow && arrow->isVisible() && arrow->isEnabled())
            arrow->click();
    });
}

void ScreenTitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
    // This class does not react to a language change by itself; a screen that sets its title again
    // in the new language renews the button texts along with it.
    refreshBackButton();
}

QString ScreenTitleBar::title() const
{
    return m_title->text();
}

QToolButton *ScreenTitleBar::addRefreshButton(const QString &key, std::function<void()> refresh)
{
    // m_refresh holds one button, the one refreshBackButton() redraws, so this is meant for a
    // single call per bar.
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(key);
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setIconSize(QSize(22, 22));
    // The arrow's sheet keeps a button's size the same with and without focus: 4 pixels of
    // padding, or 2 of border and 2 of padding.
    m_refresh->setStyleSheet(m_back->styleSheet());
    layout()->addWidget(m_refresh);
    connect(m_refresh, &QToolButton::clicked, this, [refresh = std::move(refresh)] { refresh(); });
    refreshBackButton();
    return m_refresh;
}

QToolButton *ScreenTitleBar::addActionButton(const QString &key, Glyph glyph, std::function<void()> action)
{
    auto *button = new QToolButton(this);
    button->setObjectName(key);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(22, 22));
    button->setStyleSheet(m_back->styleSheet());
    layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    // The icon is drawn in the current text colour, so the glyph is kept beside its button to draw
    // it again. No tooltip or accessible name is set here; the caller can add them to the returned
    // button.
    m_actions.append({button, glyph});
    refreshBackButton();
    return button;
}

void ScreenTitleBar::refreshBackButton()
{
    const QColor text = palette().color(QPalette::WindowText);
    m_back->setIcon(accountIcon(AccountIcon::ArrowBack, text));
    m_back->setToolTip(sharedBackText());
    m_back->setAccessibleName(sharedBackText());
    for (const auto &[button, glyph] : m_actions)
        button->setIcon(glyphIcon(glyph, text));
    // Null until addRefreshButton() has been called; the constructor already comes through here
    // before that.
    if (m_refresh) {
        m_refresh->setIcon(glyphIcon(Glyph::Refresh, text));
        m_refresh->setToolTip(pickText(u"Refresh", u"Muat semula", u"刷新", u"重新整理"));
        m_refresh->setAccessibleName(m_refresh->toolTip());
    }
}

void ScreenTitleBar::changeEvent(QEvent *event)
{
    // The arrow is drawn in the text colour: a theme change draws it again.
    if (event->type() == QEvent::PaletteChange)
        refreshBackButton();
    QWidget::changeEvent(event);
}

void ScreenTitleBar::setBackAction(std::function<void()> action)
{
    // An empty function brings back the default, removing the screen.
    m_backAction = std::move(action);
}

} // namespace vantorel
