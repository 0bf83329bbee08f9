/*
 * Shows a page number between two arrow buttons for a list that is paged elsewhere. A click only
 * runs the owner's callback; the number and the enabled states change when the owner answers with
 * render(). The last page is remembered, so the label can be written again when the language
 * changes.
 */
#include "foundation/widgets/list_pager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "foundation/settings/app_language.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Pages count from 1. With 120 entries at 50 a page, page 2 can turn both ways (2 * 50 = 100 <
// 120) and page 3 only back (150 is not below 120); exactly 50 entries need no pager. The product
// is taken in 64 bits, so a high page number does not overflow an int.
PagerState pagerState(int page, qint64 total, int pageSize)
{
    return {.visible = total > pageSize,
            .previousEnabled = page > 1,
            .nextEnabled = qint64(page) * pageSize < total};
}

ListPager::ListPager(const QString &key, std::function<void()> onPrevious, std::function<void()> onNext,
                     QWidget *parent)
    : QWidget(parent)
    , m_previous(new QToolButton(this))
    , m_page(new QLabel(this))
    , m_next(new QToolButton(this))
{
    setObjectName(key);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->addStretch(1);
    for (QToolButton *button : {m_previous, m_next}) {
        button->setAutoRaise(true);
        button->setIconSize(QSize(22, 22));
        button->setCursor(Qt::PointingHandCursor);
    }
    m_previous->setObjectName(key + u"-previous"_s);
    m_page->setObjectName(key + u"-page"_s);
    m_next->setObjectName(key + u"-next"_s);
    row->addWidget(m_previous);
    row->addWidget(m_page);
    row->addWidget(m_next);
    row->addStretch(1);
    // Both callbacks must be set: they are run unchecked, and an empty std::function throws when
    // called.
    connect(m_previous, &QToolButton::clicked, this, [onPrevious] { onPrevious(); });
    connect(m_next, &QToolButton::clicked, this, [onNext] { onNext(); });
    retranslate();
    // Hidden until the first render() tells whether the total is over one page.
    hide();
}

void ListPager::render(int page, qint64 total)
{
    const PagerState state = pagerState(page, total, kPageSize);
    m_shownPage = page;
    m_previous->setEnabled(state.previousEnabled);
    m_next->setEnabled(state.nextEnabled);
    showPage();
    setVisible(state.visible);
}

void ListPager::retranslate()
{
    // The arrows are drawn in the text colour of the moment, which is why a palette change comes
    // through here as well as a language change.
    const QColor tone = palette().color(QPalette::WindowText);
    m_previous->setIcon(glyphIcon(Glyph::ChevronLeft, tone));
    m_previous->setToolTip(pickText(u"Previous", u"Sebelumnya", u"上一页", u"上一頁"));
    m_next->setIcon(glyphIcon(Glyph::ChevronRight, tone));
    m_next->setToolTip(pickText(u"Next", u"Seterusnya", u"下一页", u"下一頁"));
    showPage();
}

void ListPager::showPage()
{
    m_page->setText(pickText(u"Page", u"Halaman", u"页", u"頁") + u' ' + QString::number(m_shownPage));
}

void ListPager::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace vantorel
