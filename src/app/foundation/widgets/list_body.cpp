/*
 * Stacks three pages, a progress indicator, the caller's rows and a text for the empty list, and
 * shows the one that render() picks. Pages are told apart by index alone, so the order in which
 * the constructor adds them must match the Page enum. The page on show also decides whether the
 * Refresh key may run the stored callback.
 */
#include "foundation/widgets/list_body.h"

#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "foundation/widgets/busy_indicator.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kEmptySpace = 48;
} // namespace

ListBody::ListBody(const QString &key, QWidget *rows, QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(key);
    auto *progressPage = new QWidget(this);
    auto *progressLayout = new QVBoxLayout(progressPage);
    auto *progress = new BusyIndicator(32, 3, progressPage);
    progress->setObjectName(key + u"-progress"_s);
    progressLayout->addWidget(progress, 0, Qt::AlignCenter);
    addWidget(progressPage);
    addWidget(rows);
    auto *emptyPage = new QWidget(this);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setContentsMargins(16, kEmptySpace, 16, kEmptySpace);
    m_empty = new QLabel(emptyPage);
    m_empty->setObjectName(key + u"-empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    emptyLayout->addWidget(m_empty, 0, Qt::AlignCenter);
    addWidget(emptyPage);
}

void ListBody::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

void ListBody::setOnRefresh(QWidget *screen, std::function<void()> refresh, bool alsoWhenEmpty)
{
    m_refresh = std::move(refresh);
    m_refreshWhenEmpty = alsoWhenEmpty;
    // Meant for one call per screen: a further call adds a second shortcut, and Qt reports equal
    // keys in one context as ambiguous instead of activating them.
    auto *key = new QShortcut(QKeySequence::Refresh, screen);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, &ListBody::refreshByKey);
}

void ListBody::render(bool loading, bool hasRows)
{
    // Loading wins: render(true, true) shows Progress, so rows already there are hidden during a
    // reload.
    setCurrentIndex(loading ? Progress : hasRows ? Rows : Empty);
}

void ListBody::refreshByKey()
{
    // While Progress shows, the key is ignored, so it cannot start a second load on top of the
    // first.
    if (!m_refresh || page() == Progress || (page() == Empty && !m_refreshWhenEmpty))
        return;
    m_refresh();
}

} // namespace vantorel
