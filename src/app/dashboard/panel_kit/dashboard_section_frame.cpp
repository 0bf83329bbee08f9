#include "dashboard/panel_kit/dashboard_section_frame.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/widgets/window_size_watch.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"

namespace vantorel {

DashboardSectionFrame::DashboardSectionFrame(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_theme = buildCompactPanelTheme(appliedTheme(), isCompactLayout(windowLayoutSize(this)));
    m_watch = new WindowSizeWatch(this, [this] {
        if (isCompactLayout(windowLayoutSize(this)) != m_theme.compact)
            applyTheme();
    });
    setContent(content);
    applyTheme();
}

void DashboardSectionFrame::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (m_content) {
        m_layout->addWidget(m_content);
        fitTables();
    }
}

const CompactPanelTheme *DashboardSectionFrame::themeAround(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (const auto *frame = qobject_cast<const DashboardSectionFrame *>(at))
            return &frame->m_theme;
    }
    return nullptr;
}

void DashboardSectionFrame::applyTheme()
{
    m_applying = true;
    m_theme = buildCompactPanelTheme(appliedTheme(), isCompactLayout(windowLayoutSize(this)));
    const QString sheet = compactPanelStyleSheet(m_theme, font());
    // Restyling sends change events of its own; only a real change restyles.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    fitTables();
    m_applying = false;
}

void DashboardSectionFrame::fitTables()
{
    if (!m_content)
        return;
    for (QTableView *table : m_content->findChildren<QTableView *>())
        applyPanelTableRows(table, m_theme);
    if (auto *table = qobject_cast<QTableView *>(m_content.data()))
        applyPanelTableRows(table, m_theme);
}

void DashboardSectionFrame::changeEvent(QEvent *event)
{
    // A new application theme arrives as a palette change, a new text size as a font change.
    const QEvent::Type type = event->type();
    if (!m_applying && (type == QEvent::PaletteChange || type == QEvent::FontChange))
        applyTheme();
    QWidget::changeEvent(event);
}

void DashboardSectionFrame::showEvent(QShowEvent *event)
{
    // Tables built since the theme was applied take their rows now.
    fitTables();
    QWidget::showEvent(event);
}

PanelTextStyle panelTextStyleFor(const QWidget *widget, PanelTextRole role)
{
    if (const CompactPanelTheme *theme = DashboardSectionFrame::themeAround(widget))
        return theme->style(role);
    return appTextStyle(role);
}

void applyPanelTableRows(QTableView *table, const CompactPanelTheme &theme)
{
    QHeaderView *rows = table->verticalHeader();
    // The minimum first, so that a lower default is not held up by the previous minimum.
    rows->setMinimumSectionSize(theme.dataRowMinimumHeight);
    rows->setDefaultSectionSize(theme.dataRowMinimumHeight);
}

} // namespace vantorel
