#include "foundation/widgets/keyed_slot.h"

#include <QVBoxLayout>

namespace vantorel {

KeyedSlot::KeyedSlot(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

bool KeyedSlot::setContent(const QString &key, const std::function<QWidget *()> &make)
{
    // A child deleted from outside counts as gone: the key alone must not keep an empty slot.
    if (m_filled && key == m_key && m_content)
        return false;
    dropContent();
    m_key = key;
    m_filled = true;
    m_content = make ? make() : nullptr;
    if (m_content) {
        m_layout->addWidget(m_content);
        m_content->show();
    }
    return true;
}

void KeyedSlot::clear()
{
    dropContent();
    m_key.clear();
    m_filled = false;
}

void KeyedSlot::dropContent()
{
    if (!m_content)
        return;
    QWidget *old = m_content;
    m_content = nullptr;
    m_layout->removeWidget(old);
    old->hide();
    // Unparented so that lookups by key no longer find it while it waits for deletion.
    old->setParent(nullptr);
    old->deleteLater();
}

} // namespace vantorel
