#pragma once

#include <QPointer>
#include <QWidget>

#include "foundation/widgets/compact_panel_theme.h"

class QTableView;
class QVBoxLayout;

namespace vantorel {

class WindowSizeWatch;

// Holds a dashboard section's content and gives it the compact panel theme: the theme's style
// sheet on itself, so every control inside picks it up, and the table row heights, which a
// style sheet cannot set. The theme follows the window (compact when its shorter side is below
// 600), the application theme and the text size.
class DashboardSectionFrame final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardSectionFrame)
public:
    explicit DashboardSectionFrame(QWidget *content = nullptr, QWidget *parent = nullptr);

    // Replaces (and deletes) the previous content.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    const CompactPanelTheme &theme() const { return m_theme; }

    // The theme of the nearest frame around the widget, or nothing outside any frame.
    static const CompactPanelTheme *themeAround(const QWidget *widget);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyTheme();
    void fitTables();

    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
    WindowSizeWatch *m_watch = nullptr;
    CompactPanelTheme m_theme;
    bool m_applying = false;
};

// A text role of the panel theme in force around the widget (the application's outside a frame).
PanelTextStyle panelTextStyleFor(const QWidget *widget, PanelTextRole role);

// Row heights of the theme on a table; the frame does this for the tables it holds when the
// theme changes, a panel that adds a table later calls it itself.
void applyPanelTableRows(QTableView *table, const CompactPanelTheme &theme);

} // namespace vantorel
