#pragma once

#include <QWidget>

class QLabel;

namespace vantorel {

class PriceAlertService;
class PriceAlertTileList;
class ScreenFrame;

// Every alert of the user, in the service's order, each row prefixed with its coin; follows the
// service's changes.
class AllPriceAlertsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AllPriceAlertsScreen)
public:
    explicit AllPriceAlertsScreen(PriceAlertService &service, QWidget *parent = nullptr);
    ~AllPriceAlertsScreen() override;

    PriceAlertTileList *list() const { return m_list; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    PriceAlertService &m_service;
    ScreenFrame *m_frame = nullptr;
    PriceAlertTileList *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

} // namespace vantorel
