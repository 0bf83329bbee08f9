/*
 * Builds a header button above a content area that is created only when needed, and keeps the open
 * flag in the page store. Header clicks, restored state and outside calls all pass through
 * setOpen, which records the state, updates the header, creates the content if required and then
 * shows, hides or animates it. The store is a plain pointer that the tile does not own, so it has
 * to outlive the tile; without one the tile starts closed.
 */
#include "panels/forecast/cards/forecast_expansion_tile.h"

#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kAnimationMs = 200;
} // namespace

ForecastExpansionTile::ForecastExpansionTile(const QString &key, const QString &title, const QString &subtitle,
                                             QString storageKey, ForecastPageStore *store, Factory factory,
                                             QWidget *parent)
    : QWidget(parent)
    , m_storageKey(std::move(storageKey))
    , m_store(store)
    , m_factory(std::move(factory))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QToolButton(this);
    m_header->setObjectName(key);
    m_header->setCheckable(true);
    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::RightArrow);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A button reads "&" as a shortcut mark; the title shows it as written.
    const QString shown = subtitle.isEmpty() ? title : title + u'\n' + subtitle;
    m_header->setText(QString(shown).replace(u'&', u"&&"_s));
    m_header->setToolTip(subtitle.isEmpty() ? title : title + u": "_s + subtitle);
    column->addWidget(m_header);
    connect(m_header, &QToolButton::toggled, this, [this](bool open) { setOpen(open); });
    // Comes last because setOpen needs the header, and ensureContent adds to the layout below it.
    const bool open = m_store ? expansionStateGuard(*m_store, m_storageKey) : false;
    if (open)
        setOpen(true, false);
}

void ForecastExpansionTile::ensureContent()
{
    // The factory runs at most once per tile; closing only hides its widgets and reopening shows
    // the same ones.
    if (m_content)
        return;
    m_content = new QWidget(this);
    m_content->setObjectName(m_header->objectName() + u":content"_s);
    auto *lines = new QVBoxLayout(m_content);
    lines->setContentsMargins(0, 6, 0, 0);
    lines->setSpacing(8);
    if (m_factory)
        m_factory(*lines, m_content);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_content);
    m_animation = new QPropertyAnimation(m_content, "maximumHeight", this);
    m_animation->setDuration(kAnimationMs);
    // Once open, the height limit is lifted so that content which grows later is not cut off.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (m_open)
            m_content->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            m_content->hide();
    });
}

void ForecastExpansionTile::setOpen(bool open, bool animated)
{
    // Written before the early return, so the store gets an entry even when nothing changes.
    if (m_store)
        (*m_store)[m_storageKey] = open;
    if (open == m_open && (m_content || !open))
        return;
    m_open = open;
    {
        // Without the blocker, setChecked would emit toggled and call setOpen again with animation
        // on, even when this call asked for none.
        const QSignalBlocker blocker(m_header);
        m_header->setChecked(open);
    }
    m_header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    if (open)
        ensureContent();
    if (!m_content)
        return;
    // Stopping a run midway does not emit finished, so the old run's end handler cannot interfere
    // with the new one.
    m_animation->stop();
    if (!animated) {
        // An interrupted run may have left a partial height limit behind.
        m_content->setMaximumHeight(QWIDGETSIZE_MAX);
        m_content->setVisible(open);
        return;
    }
    // Measured only when animating: a tile opened as it is made leaves its height to the layout.
    const int full = m_content->hasHeightForWidth() && width() > 0 ? m_content->heightForWidth(width())
                                                                  : m_content->sizeHint().height();
    m_content->show();
    // Closing starts from the current height, so a tile closed while still opening does not jump
    // to full size first.
    m_animation->setStartValue(open ? 0 : m_content->height());
    m_animation->setEndValue(open ? std::max(1, full) : 0);
    m_animation->start();
}

} // namespace vantorel
