/*
 * Lays out one settings entry as a horizontal row: an optional leading widget, a text column that
 * takes the spare width, and an optional trailing widget. Mouse and keyboard input both end in
 * click(), which alone decides whether clicked() is emitted. A new row is not clickable until
 * setClickable is called.
 */
#include "settings/settings_hub_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "foundation/widgets/focus_ring.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The title label takes m_text as its parent, so m_text must stay declared before m_title in the
// class. The key becomes the object name, from which setSubtitle later derives its own.
SettingsHubRow::SettingsHubRow(const QString &key, const QString &title, QWidget *parent)
    : QFrame(parent)
    , m_row(new QHBoxLayout(this))
    , m_text(new QWidget(this))
    , m_title(new QLabel(title, m_text))
{
    setObjectName(key);
    setAccessibleName(title);
    setMinimumHeight(48);
    m_row->setContentsMargins(14, 6, 14, 6);
    m_row->setSpacing(12);
    auto *column = new QVBoxLayout(m_text);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title->setObjectName(key.isEmpty() ? QString() : key + u"_title"_s);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    column->addWidget(m_title);
    m_row->addWidget(m_text, 1);
}

// The row takes ownership and deletes the previous widget at once, so pass a new widget or null,
// never the current one.
void SettingsHubRow::setLeading(QWidget *leading)
{
    delete m_leading;
    m_leading = leading;
    if (leading) {
        leading->setParent(this);
        m_row->insertWidget(0, leading, 0, Qt::AlignVCenter);
    }
}

// The label is created on the first call, so subtitleLabel() is null before that. An empty text
// hides the label but keeps it for reuse.
void SettingsHubRow::setSubtitle(const QString &subtitle)
{
    if (!m_subtitle) {
        m_subtitle = new QLabel(m_text);
        m_subtitle->setWordWrap(true);
        m_subtitle->setTextFormat(Qt::PlainText);
        m_subtitle->setProperty("role", u"muted"_s);
        if (!objectName().isEmpty())
            m_subtitle->setObjectName(objectName() + u"_subtitle"_s);
        // The cast relies on the constructor giving m_text a QVBoxLayout.
        static_cast<QVBoxLayout *>(m_text->layout())->addWidget(m_subtitle);
    }
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

// Must not be null. Each call adds another widget below the earlier ones; nothing is replaced.
void SettingsHubRow::setSubtitleWidget(QWidget *subtitle)
{
    subtitle->setParent(m_text);
    static_cast<QVBoxLayout *>(m_text->layout())->addWidget(subtitle);
}

// The old widget is deleted immediately, so do not call this from one of its own signals.
void SettingsHubRow::setTrailing(QWidget *trailing)
{
    delete m_trailing;
    m_trailing = trailing;
    if (trailing) {
        trailing->setParent(this);
        m_row->addWidget(trailing, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

void SettingsHubRow::setTitleColor(const QColor &color)
{
    m_title->setStyleSheet(u"color: %1;"_s.arg(color.name()));
}

// Focus and cursor change together with the flag, so a row that does nothing is skipped by Tab.
void SettingsHubRow::setClickable(bool clickable)
{
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SettingsHubRow::click()
{
    if (m_clickable && isEnabled())
        Q_EMIT clicked();
}

QLabel *SettingsHubRow::chevron(QWidget *parent)
{
    auto *mark = new QLabel(u"›"_s, parent);
    mark->setProperty("role", u"muted"_s);
    return mark;
}

QLabel *SettingsHubRow::openLinkMark(QWidget *parent)
{
    auto *mark = new QLabel(u"↗"_s, parent);
    mark->setProperty("role", u"muted"_s);
    return mark;
}

void SettingsHubRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the row cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    // Runs after clicked() has been emitted, so a slot must not delete the row directly;
    // deleteLater is fine.
    QFrame::mouseReleaseEvent(event);
}

void SettingsHubRow::paintEvent(QPaintEvent *event)
{
    // The frame is drawn first so that the focus ring lies on top of it.
    QFrame::paintEvent(event);
    paintFocusRing(this);
}

void SettingsHubRow::keyPressEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the one on the keypad. A clickable row consumes these keys;
    // otherwise they go to the base class and can reach the parent.
    if (m_clickable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        click();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace vantorel
