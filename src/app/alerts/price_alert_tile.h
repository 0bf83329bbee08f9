#pragma once

#include <functional>

#include <QCoroTask>
#include <QFrame>

#include "alerts/price_alert.h"

class QLabel;
class QToolButton;

namespace vantorel {

class PriceAlertService;
class PriceAlertTileSwitch;

// One alert as a row: its direction, target and frequency, a switch and a delete button. The
// row follows the records the service hands it through setAlert(); its switch and its delete
// button stay disabled while their own request runs.
class PriceAlertTile final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceAlertTile)
public:
    using TapAction = std::function<void(const PriceAlert &)>;

    PriceAlertTile(PriceAlert alert, PriceAlertService &service, bool showSymbol, TapAction onTap = {},
                   QWidget *parent = nullptr);
    ~PriceAlertTile() override;

    const PriceAlert &alert() const { return m_alert; }
    void setAlert(const PriceAlert &alert);

    QString titleText() const;
    QString subtitleText() const;

    // What the switch and the delete button do; the tests call them as a click would.
    QCoro::Task<> switchTo(bool enabled);
    QCoro::Task<> deleteAlert();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();

    PriceAlert m_alert;
    PriceAlertService &m_service;
    bool m_showSymbol;
    TapAction m_onTap;
    bool m_switching = false;
    bool m_deleting = false;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    PriceAlertTileSwitch *m_switch = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace vantorel
