/*
 * Lays out one checkable button per view in a scrolling row and reports clicks through a callback.
 * The button group's ids are positions in m_views, which ties a click, a title and an icon to the
 * same view. m_selected changes only in setViews; a click is first undone by showSelected and then
 * reported, so the owner decides what is shown.
 */
#include "dashboard/hosting/workspace_tabs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QToolButton>

#include "dashboard/panel_kit/view_switch.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {

WorkspaceTabs::WorkspaceTabs(const QString &key, QList<WorkspaceView> views, const QString &selected,
                             std::function<void(const QString &)> onChanged, QWidget *parent)
    : QScrollArea(parent)
    , m_views(std::move(views))
    , m_selected(selected)
    , m_onChanged(std::move(onChanged))
    , m_group(new QButtonGroup(this))
{
    setObjectName(key);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QWidget();
    row->setObjectName(key + u"-row"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int count = int(m_views.size());
    for (int i = 0; i < count; ++i) {
        auto *segment = new QToolButton(row);
        segment->setObjectName(key + u':' + m_views[i].id);
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        segment->setIconSize(QSize(16, 16));
        segment->setCursor(Qt::PointingHandCursor);
        segment->setFocusPolicy(Qt::StrongFocus);
        segment->setProperty("segmented", true);
        // The edge tells the style sheet which corners a segment has: three views give first,
        // middle, last; two give first, last; a single one gives only.
        segment->setProperty("segmentEdge", count == 1 ? u"only"_s : i == 0 ? u"first"_s : i == count - 1 ? u"last"_s
                                                                                                           : u"middle"_s);
        m_group->addButton(segment, i);
        layout->addWidget(segment);
    }
    layout->addStretch(1);
    setWidget(row);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        const QString id = m_views.at(index).id;
        showSelected(); // until the page draws the choice
        if (id != m_selected && m_onChanged) {
            // The callback may delete this object and m_onChanged with it, so a local copy is
            // called, with a local id, and no member is touched afterwards.
            const auto onChanged = m_onChanged; // the page may rebuild these tabs
            onChanged(id);
        }
    });
    // Icons and style sheet come before setViews, which measures the segments; the height below
    // needs both done. A row of 32 with a scroll bar hint of 15 gives 32 + 7 + 8 = 47.
    restyle();
    setViews(m_views, m_selected);
    setFixedHeight(row->sizeHint().height() + horizontalScrollBar()->sizeHint().height() / 2 + 8);
}

void WorkspaceTabs::setViews(const QList<WorkspaceView> &views, const QString &selected)
{
    // Views are matched by position and only titles are taken over; ids and icons stay as
    // constructed, so callers must keep the order.
    for (int i = 0; i < int(m_views.size()) && i < int(views.size()); ++i) {
        m_views[i].title = views[i].title;
        QAbstractButton *segment = m_group->button(i);
        segment->setText(views[i].title);
        // Whole titles: a narrow window scrolls the row instead of eliding them.
        segment->ensurePolished();
        segment->setMinimumWidth(0);
        segment->setMinimumWidth(segment->sizeHint().width());
    }
    m_selected = selected;
    showSelected();
}

// The group is exclusive, so checking the selected segment also clears the one just clicked.
void WorkspaceTabs::showSelected()
{
    for (int i = 0; i < int(m_views.size()); ++i)
        m_group->button(i)->setChecked(m_views[i].id == m_selected);
}

void WorkspaceTabs::restyle()
{
    const ThemeTokens &theme = appliedTheme();
    for (int i = 0; i < int(m_views.size()); ++i)
        m_group->button(i)->setIcon(glyphIcon(m_views[i].icon, theme.onSurface));
    const QString sheet = segmentedButtonSheet(12, 32);
    // Setting a style sheet can raise further change events, so an identical one is not set again.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

void WorkspaceTabs::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QScrollArea::changeEvent(event);
}

} // namespace vantorel
