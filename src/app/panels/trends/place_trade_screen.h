#pragma once

#include <memory>

#include <QCoroTask>
#include <QWidget>

#include "panels/trends/place_trade_controller.h"

namespace vantorel {

struct AppServices;

// The staff's form for a simulated trade: one of their coins with its live futures price, the
// direction, entry, time, levels, description, status and confidence. The title bar opens the
// Trade Listing.
class PlaceTradeScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceTradeScreen)
public:
    // channels: the backend's and the exchange's unless a test gives its own.
    explicit PlaceTradeScreen(AppServices &services, QWidget *parent = nullptr);
    PlaceTradeScreen(AppServices &services, PlaceTradeChannels channels, QWidget *parent = nullptr);
    ~PlaceTradeScreen() override;

    PlaceTradeController &controller() const;
    QCoro::Task<> pickEntryTime();
    void openTradeListing();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void retranslate();
    void render();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
