#pragma once

#include <functional>

#include <QList>
#include <QScrollArea>

#include "foundation/widgets/glyph.h"

class QButtonGroup;

namespace vantorel {

struct WorkspaceView
{
    QString id;
    Glyph icon;
    QString title;
};

// The segmented row above a section's view: one segment per view (icon and title), the chosen one
// filled; it scrolls sideways when the window is too narrow. Choosing only reports the view; the
// selection moves when the page draws the new view. Segments are keyed "<key>:<view id>".
class WorkspaceTabs final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceTabs)
public:
    WorkspaceTabs(const QString &key, QList<WorkspaceView> views, const QString &selected,
                  std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);

    // New titles (a language change) and the selected view.
    void setViews(const QList<WorkspaceView> &views, const QString &selected);
    QString selected() const { return m_selected; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void showSelected();

    QList<WorkspaceView> m_views;
    QString m_selected;
    std::function<void(const QString &)> m_onChanged;
    QButtonGroup *m_group;
};

} // namespace vantorel
