#pragma once

#include <functional>

#include <QWidget>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

class AdminRecordList;
class ListBody;
class ScreenTitleBar;

// The page of an administrator's record list: the title bar with its refresh button, the list
// body (progress, cards or the empty text; the Refresh key reloads while cards show) and the
// extended add button at the bottom right. The owner fills the cards at each change.
class RecordListPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordListPage)
public:
    RecordListPage(const QString &key, QWidget *screen, AdminRecordList &list, std::function<void()> add,
                   QWidget *parent = nullptr);

    ScreenTitleBar *titleBar() const { return m_titleBar; }
    QToolButton *refreshButton() const { return m_refresh; }
    QPushButton *addButton() const { return m_add; }
    ListBody *body() const { return m_body; }
    // Drops the old cards and starts a new column for them.
    QVBoxLayout *freshColumn();
    void setTexts(const QString &title, const QString &addText, const QString &emptyText);
    void render(bool loading, bool hasRows);

private:
    QString m_key;
    ScreenTitleBar *m_titleBar = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_add = nullptr;
    ListBody *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace vantorel
