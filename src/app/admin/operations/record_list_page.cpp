/*
 * Lays out a list page from top to bottom: title bar, list body around a scroll area, and a row
 * with the add button. The constructor connects refreshing to the list and adding to the given
 * function, but sets no texts and no cards. The owner supplies the wording through setTexts, puts
 * cards into the layout from freshColumn and passes the state of the list to render.
 */
#include "admin/operations/record_list_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/operations/admin_record_list.h"
#include "admin/operations/form_dialog.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/screen_title_bar.h"

using namespace Qt::StringLiterals;

namespace vantorel {

RecordListPage::RecordListPage(const QString &key, QWidget *screen, AdminRecordList &list, std::function<void()> add,
                               QWidget *parent)
    : QWidget(parent)
    , m_key(key)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new ScreenTitleBar(screen, this);
    // The list is captured by reference, here and for the Refresh key below, so it must outlive
    // the use of both callbacks.
    m_refresh = m_titleBar->addRefreshButton(key + u"-refresh"_s, [&list] { list.load(); });
    layout->addWidget(m_titleBar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(key + u"-rows"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new ListBody(key + u"-body"_s, m_scroll, this);
    m_body->setOnRefresh(screen, [&list] { list.load(); }, false);
    layout->addWidget(m_body, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 16);
    bottom->addStretch(1);
    m_add = new QPushButton(this);
    m_add->setObjectName(key + u"-add"_s);
    m_add->setProperty("role", u"primary"_s);
    m_add->setIcon(plusIcon(appliedTheme().onPrimary));
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QPushButton::clicked, this, [add] { add(); });
    bottom->addWidget(m_add);
    layout->addLayout(bottom);
}

QVBoxLayout *RecordListPage::freshColumn()
{
    auto *column = new QWidget;
    column->setObjectName(m_key + u"-column"_s);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    // setWidget deletes the column it held before, so pointers to old cards are invalid from here
    // on. The layout is already in place because QScrollArea needs it set before this call.
    m_scroll->setWidget(column);
    return layout;
}

void RecordListPage::setTexts(const QString &title, const QString &addText, const QString &emptyText)
{
    m_titleBar->setTitle(title);
    m_add->setText(addText);
    m_add->setAccessibleName(addText);
    m_body->setEmptyText(emptyText);
}

void RecordListPage::render(bool loading, bool hasRows)
{
    m_body->render(loading, hasRows);
}

} // namespace vantorel
