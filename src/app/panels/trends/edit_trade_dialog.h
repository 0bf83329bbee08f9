#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>

#include "foundation/net/api_client.h"

class QLabel;
class QPushButton;
class QSlider;

namespace vantorel {

struct AppServices;
class EditTradeController;
class SwitchRow;
struct TradeLineField;

// Changes an open simulated trade's levels, description and confidence, or closes it with an
// exit price; a trade that is not open shows only "Closed". Accepted after a save or a close.
class EditTradeDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditTradeDialog)
public:
    EditTradeDialog(AppServices &services, ApiClient api, QJsonObject trade, QWidget *parent = nullptr);
    ~EditTradeDialog() override;

    EditTradeController &controller() const { return *m_controller; }

private:
    void buildOpenTrade(QWidget *body, QLayout *column);
    void render();

    ApiClient m_api;
    EditTradeController *m_controller = nullptr;
    QLabel *m_confidence = nullptr;
    QSlider *m_slider = nullptr;
    QPushButton *m_save = nullptr;
    SwitchRow *m_closing = nullptr;
    QWidget *m_exitBox = nullptr;
    QPushButton *m_close = nullptr;
};

// Shows the dialog as a sheet at the window's bottom; true after a save or a close.
QCoro::Task<bool> showEditTradeDialog(AppServices &services, ApiClient api, QJsonObject trade);

} // namespace vantorel
