#pragma once

#include <optional>

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace vantorel {

class PriceAlertService;
class PriceAlertSheetState;
class PriceAlertTileList;
class ScreenFrame;
class SubmitButton;
class PriceAlert;

// The price alerts of one coin: the live price, the target with its steps and slider, the
// frequency, Create alert, and the coin's alerts with Delete all. Pushed as a full screen; it
// watches the coin's price while it is open.
class PriceAlertSheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceAlertSheet)
public:
    // The symbol as the opener holds it ("BTCUSDT" from the chart, "BTC/USDT" from the search).
    PriceAlertSheet(PriceAlertService &service, QString symbol, std::optional<double> openingPrice = std::nullopt,
                    QWidget *parent = nullptr);
    ~PriceAlertSheet() override;

    PriceAlertSheetState &state() const { return *m_state; }

    QCoro::Task<> createAlert();
    QCoro::Task<> deleteAll();
    QCoro::Task<> chooseFrequency();
    void openAllAlerts();
    void loadAlert(const PriceAlert &alert);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();
    void takePriceText();

    PriceAlertService &m_service;
    PriceAlertSheetState *m_state = nullptr;
    ScreenFrame *m_frame = nullptr;
    QPushButton *m_allAlerts = nullptr;
    QLabel *m_current = nullptr;
    QLabel *m_directionIcon = nullptr;
    QLabel *m_direction = nullptr;
    QToolButton *m_minus = nullptr;
    QLabel *m_priceIcon = nullptr;
    QLineEdit *m_price = nullptr;
    QToolButton *m_plus = nullptr;
    QWidget *m_farAway = nullptr;
    QLabel *m_farAwayIcon = nullptr;
    QLabel *m_farAwayText = nullptr;
    QLabel *m_problem = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_sliderLabel = nullptr;
    QLabel *m_frequencyTitle = nullptr;
    QPushButton *m_frequency = nullptr;
    SubmitButton *m_create = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_currentAlerts = nullptr;
    QPushButton *m_deleteAll = nullptr;
    PriceAlertTileList *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

} // namespace vantorel
