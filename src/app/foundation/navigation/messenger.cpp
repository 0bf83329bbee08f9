/*
 * Shows queued messages one at a time in a frame laid over the bottom of a host widget, which must
 * not be null. show() appends to the queue and starts it when idle; the timer, the close button
 * and the action button all end in hideCurrent(), which brings up the next message. The newest
 * instance is the one current() returns.
 */
#include "foundation/navigation/messenger.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QPointer<Messenger> &currentMessenger()
{
    static QPointer<Messenger> value;
    return value;
}
} // namespace

Messenger::Messenger(QWidget *host)
    : QFrame(host)
    , m_label(new QLabel(this))
    , m_action(new QPushButton(this))
    , m_close(new QToolButton(this))
    , m_timer(new QTimer(this))
{
    setObjectName(u"app_message_bar"_s);
    setProperty("role", u"snack"_s);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setObjectName(u"app_message_bar_text"_s);
    m_action->setObjectName(u"app_message_bar_action"_s);
    m_close->setObjectName(u"message_bar_close"_s);
    // A glyph rather than an icon: it takes the bar's text colour from the theme.
    m_close->setText(QString(QChar(0x2715)));
    m_close->setAccessibleName(u"Close"_s);
    m_close->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_action);
    layout->addWidget(m_close);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Messenger::onDisplayTimeout);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // Copied first, because hideCurrent() clears the member and may load the next message's
        // action into it. The copy runs last, so a message it shows queues behind those already
        // waiting.
        const auto action = m_currentAction;
        hideCurrent();
        if (action)
            action();
    });
    connect(m_close, &QToolButton::clicked, this, &Messenger::hideCurrent);
    host->installEventFilter(this);
    hide();
    currentMessenger() = this;
}

Messenger::~Messenger()
{
    // A newer messenger may have taken the slot, and its registration must outlast this one.
    if (currentMessenger() == this)
        currentMessenger() = nullptr;
}

Messenger *Messenger::current()
{
    return currentMessenger();
}

void Messenger::tell(const QString &text)
{
    show(Message{.text = text});
}

void Messenger::tellCurrent(const QString &text)
{
    if (Messenger *messenger = current())
        messenger->tell(text);
}

void Messenger::showMessage(const QString &text)
{
    tell(text);
}

void Messenger::show(Message message)
{
    m_queue.push_back(std::move(message));
    if (!m_showing)
        showNext();
}

bool Messenger::isTimed() const
{
    return m_showing && m_timed;
}

QString Messenger::currentText() const
{
    return m_showing ? m_label->text() : QString();
}

void Messenger::hideCurrent()
{
    m_timer->stop();
    // Must be false before showNext(), which returns at once while a message counts as shown.
    m_showing = false;
    m_currentAction = {};
    QFrame::hide();
    showNext();
}

void Messenger::clearAll()
{
    // Emptied first, or hideCurrent() would bring up the next queued message.
    m_queue.clear();
    hideCurrent();
}

void Messenger::onDisplayTimeout()
{
    if (m_showing && m_timed)
        hideCurrent();
}

void Messenger::showNext()
{
    if (m_showing || m_queue.empty())
        return;
    Message message = std::move(m_queue.front());
    m_queue.pop_front();
    m_label->setText(message.text);
    m_action->setText(message.actionLabel);
    const bool hasAction = !message.actionLabel.isEmpty();
    m_action->setVisible(hasAction);
    m_currentAction = std::move(message.action);
    m_showing = true;
    // Comes after the text and button are set, since the bar's height depends on them.
    place();
    // Qualified, because show(Message) hides the inherited show().
    QFrame::show();
    raise();
    m_timed = !hasAction || message.timedWithAction;
    if (m_timed)
        m_timer->start(message.durationMs);
}

void Messenger::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Leaves 16 px on each side up to a width of 640: a 500 px host gives 468, a 1000 px host
    // gives 640. Below 232 px the floor of 200 takes over.
    const int width = qMin(host->width() - 32, 640);
    setFixedWidth(qMax(width, 200));
    adjustSize();
    move((host->width() - this->width()) / 2, host->height() - height() - 16);
}

bool Messenger::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden bar can skip this, as showNext() places it before it appears.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_showing)
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace vantorel
