/*
 * Puts a title bar above a form page and gives callers one layout, m_body, to fill. The page's
 * column holds that body followed by a stretch, which keeps the content at the top until
 * fillHeight() gives the spare height to the body instead.
 */
#include "foundation/widgets/screen_frame.h"

#include <QVBoxLayout>

#include "foundation/widgets/screen_title_bar.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ScreenFrame::ScreenFrame(QWidget *screen, int maxColumnWidth)
    : QWidget(screen)
    , m_titleBar(new ScreenTitleBar(screen ? screen : this, this))
    , m_page(new FormPage(maxColumnWidth, this))
    , m_body(new QVBoxLayout())
{
    setObjectName(u"screen_frame"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_page, 1);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    m_page->columnLayout()->addLayout(m_body);
    m_page->columnLayout()->addStretch(1);
    if (screen) {
        auto *fill = new QVBoxLayout(screen);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(this);
    }
}

void ScreenFrame::setTitle(const QString &title)
{
    m_titleBar->setTitle(title);
}

void ScreenFrame::fillHeight()
{
    QVBoxLayout *column = m_page->columnLayout();
    column->setStretch(column->indexOf(m_body), 1);
    // The last item is taken to be the constructor's stretch, so nothing may be appended to the
    // column itself before this call; content goes into body().
    column->setStretch(column->count() - 1, 0);
}

void ScreenFrame::setBackAction(std::function<void()> action)
{
    m_titleBar->setBackAction(std::move(action));
}

} // namespace vantorel
