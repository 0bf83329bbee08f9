#include "foundation/widgets/keyed_slot.h"

#include <QVBoxLayout>

#include "foundation/widgets/focus_keeper.h"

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
    // A keyboard user keeps their place: focus inside the old child moves to the new child's
    // control of the same name, else into the new child. The window's focus child counts too,
    // so a rebuild while a dialog is open still lands where the dialog hands focus back.
    FocusKeeper keeper(this);
    keeper.setFallback([this]() -> QWidget * {
        QWidget *first = FocusKeeper::firstControl(this);
        return first ? first : this;
    });
    dropContent();
    m_key = key;
    m_filled = true;
    m_content = make ? make() : nullptr;
    if (m_content) {
        m_layout->addWidget(m_content);
        m_content->show();
    }
    keeper.restore();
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
