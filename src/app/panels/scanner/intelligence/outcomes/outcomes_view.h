#pragma once

#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QListView;
class QStackedLayout;

namespace vantorel {

class OutcomesDelegate;
class OutcomesListModel;
class ScannerIntelligenceState;

// The Outcomes view: the filtered coins' analytics cards and trade rows in one list with a
// painting delegate, or "No recent data" when both are empty.
class OutcomesView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutcomesView)
public:
    explicit OutcomesView(ScannerIntelligenceState &state, QWidget *parent = nullptr);
    ~OutcomesView() override;

    // Rebuilds when the answer's lists or the coin filter changed.
    void render();

    const OutcomesListModel &model() const { return *m_model; }
    QListView *list() const { return m_list; }
    bool showsEmpty() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    QPointer<ScannerIntelligenceState> m_state;
    QJsonValue m_analytics;
    QJsonValue m_trades;
    QString m_filter;
    bool m_built = false;
    OutcomesListModel *m_model;
    OutcomesDelegate *m_delegate;
    QStackedLayout *m_pages;
    QLabel *m_empty;
    QListView *m_list;
};

} // namespace vantorel
