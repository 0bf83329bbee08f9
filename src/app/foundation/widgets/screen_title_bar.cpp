#include "foundation/widgets/screen_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include "foundation/widgets/tinted_icon.h"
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
    row->addWidget(m_title, 1);
    refreshBackButton();
    QPointer<QWidget> target(screen);
    connect(m_back, &QToolButton::clicked, this, [this, target] {
        if (m_backAction)
            m_backAction();
        else if (target && Navigator::current())
            Navigator::current()->remove(target);
    });
    // The desktop's Back key (Alt+Left) does what the arrow does, while this screen shows.
    if (screen) {
        auto *shortcut = new QShortcut(QKeySequence::Back, screen);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_back->isVisible() && m_back->isEnabled())
                m_back->click();
        });
    }
}

void ScreenTitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
    refreshBackButton();
}

void ScreenTitleBar::refreshBackButton()
{
    m_back->setIcon(accountIcon(AccountIcon::ArrowBack, palette().color(QPalette::WindowText)));
    m_back->setToolTip(sharedBackText());
    m_back->setAccessibleName(sharedBackText());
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
    m_backAction = std::move(action);
}

} // namespace vantorel
