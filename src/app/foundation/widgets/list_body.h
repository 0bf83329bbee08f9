#pragma once

#include <functional>

#include <QStackedWidget>

class QLabel;

namespace vantorel {

// The body of a console list: a centred progress indicator while the list loads, else the rows,
// or a centred text with 48 pixels above and below when there are none. The Refresh key anywhere
// in the screen (the desktop's pull to refresh) reloads while the rows show, and over the empty
// text when allowed. Keys: key + "-progress" and key + "-empty".
class ListBody final : public QStackedWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListBody)
public:
    enum Page { Progress, Rows, Empty };

    ListBody(const QString &key, QWidget *rows, QWidget *parent = nullptr);

    void setEmptyText(const QString &text);
    void setOnRefresh(QWidget *screen, std::function<void()> refresh, bool alsoWhenEmpty);
    // The page for the list's state: the loading flag first, then whether it holds rows.
    void render(bool loading, bool hasRows);
    Page page() const { return Page(currentIndex()); }
    QLabel *emptyLabel() const { return m_empty; }

private:
    void refreshByKey();

    QLabel *m_empty = nullptr;
    std::function<void()> m_refresh;
    bool m_refreshWhenEmpty = false;
};

} // namespace vantorel
