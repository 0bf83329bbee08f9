#pragma once

#include <QWidget>

namespace vantorel {

class CollapsibleControls;
class ShadowBooksController;
class ViewSwitch;

// The view switch and the "Filter and sort" bar above the table: window, book and the filters
// of the present view, the search field and "Clear filters". Every choice goes to the controller.
class ShadowFilterBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShadowFilterBar)
public:
    ShadowFilterBar(ShadowBooksController &controller, bool fullScreen, QWidget *parent = nullptr);

    void render();
    ViewSwitch *viewSwitch() const { return m_views; }
    CollapsibleControls *bar() const { return m_bar; }

private:
    QWidget *buildFilters();
    QWidget *selector(const QString &id, const QString &label, const QString &value,
                      const QList<std::pair<QString, QString>> &options, double maximumWidth);

    ShadowBooksController &m_controller;
    bool m_fullScreen;
    ViewSwitch *m_views;
    CollapsibleControls *m_bar;
    QString m_contentKey;
    int m_clears = 0;
};

} // namespace vantorel
