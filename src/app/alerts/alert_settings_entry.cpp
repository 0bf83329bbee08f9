/*
 * Builds a row widget from an icon, a title with a subtitle under it and one replaceable trailing
 * widget at the end of the row. Mouse releases and key presses both go through click(), which
 * emits clicked() only while the entry is clickable and enabled, so that one check covers every
 * way of triggering it.
 */
#include "alerts/alert_settings_entry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantorel {

AlertSettingsEntry::AlertSettingsEntry(const QString &key, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(key);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(24, 24);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle = new QLabel(this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setObjectName(key + u"_subtitle"_s);
    m_subtitle->setVisible(false);
    // Only the text colour is replaced, with the placeholder colour the palette holds at
    // construction.
    QPalette muted = m_subtitle->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    m_subtitle->setPalette(muted);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
}

void AlertSettingsEntry::setIcon(const QIcon &icon)
{
    m_icon->setPixmap(icon.pixmap(24, 24));
}

void AlertSettingsEntry::setTitle(const QString &title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void AlertSettingsEntry::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString AlertSettingsEntry::title() const
{
    return m_title->text();
}

QString AlertSettingsEntry::subtitle() const
{
    return m_subtitle->text();
}

void AlertSettingsEntry::setTrailing(QWidget *trailing)
{
    // The entry owns its trailing widget. Deleting the old one also takes it out of the layout,
    // and passing null leaves the entry without one.
    delete m_trailing;
    m_trailing = trailing;
    if (trailing) {
        trailing->setParent(this);
        // The cast holds because the constructor installs a QHBoxLayout. Stretch 0 against the
        // text column's 1 keeps the control at its own width.
        static_cast<QHBoxLayout *>(layout())->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

void AlertSettingsEntry::setClickable(bool clickable)
{
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AlertSettingsEntry::click()
{
    if (m_clickable && isEnabled())
        Q_EMIT clicked();
}

void AlertSettingsEntry::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the entry before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QFrame::mouseReleaseEvent(event);
}

void AlertSettingsEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Returning without the base call keeps the key from going on to the parent, even when
        // click() emits nothing.
        click();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace vantorel
