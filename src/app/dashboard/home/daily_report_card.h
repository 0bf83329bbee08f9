#pragma once

#include <QCoroTask>
#include <QWidget>

namespace vantorel {

struct AppServices;
class DashboardPageState;
class KeyedSlot;

// The staff's summary of one day's closed simulated trades: the day's picker, the figures the
// backend sends, the total masked on request, and "Trades" opening that day's closed trades.
class DailyReportCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DailyReportCard)
public:
    DailyReportCard(DashboardPageState &state, AppServices &services, QWidget *parent = nullptr);

    QCoro::Task<> pickDailyReportDate();
    void openClosedTradesOfDay();

private:
    void render();
    QWidget *buildBody();

    DashboardPageState &m_state;
    AppServices &m_services;
    KeyedSlot *m_header = nullptr;
    KeyedSlot *m_body = nullptr;
};

// "2024-03-07" for 7 March 2024.
QString dailyReportDayText(const QDate &day);

} // namespace vantorel
