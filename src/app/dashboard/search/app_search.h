#pragma once

#include <functional>

#include <QCoroTask>
#include <QWidget>

#include "dashboard/search/app_search_index.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

class KeyedSlot;

struct AppSearchInputs
{
    QList<AppSearchEntry> entries; // sections, then settings pages
    std::function<QCoro::Task<QStringList>()> loadCoins;
    std::function<void(const QString &pair)> onOpenChart; // empty while the chart is hidden
    std::function<void(const QString &pair)> onSetAlert;
    std::function<void()> onOpenMyCoins;
};

// The app-wide search page: coins, sections and settings pages, matched as the user types in any
// language. Down moves into the results, Enter runs the first result, Escape closes.
class AppSearch final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSearch)
public:
    explicit AppSearch(AppSearchInputs inputs, QWidget *parent = nullptr);

    // The candidates for the field's text, in the order they are shown.
    QList<AppSearchEntry> candidates() const;
    bool loadingCoins() const { return m_loadingCoins; }
    QLineEdit *field() const { return m_field; }
    // Closes the page, then runs the action.
    void closeThenRun(const std::function<void()> &action);
    void submit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> loadCoins();
    void render();
    QWidget *buildResults();

    AppSearchInputs m_inputs;
    QStringList m_coins;
    bool m_loadingCoins = true;
    QLineEdit *m_field = nullptr;
    QToolButton *m_clear = nullptr;
    KeyedSlot *m_results = nullptr;
};

} // namespace vantorel
