#pragma once

#include <QWidget>

namespace vantorel {

struct AppServices;

// The simulated trade placement screen; for now its title bar, until the trade form is built here.
class PlaceTradeScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceTradeScreen)
public:
    explicit PlaceTradeScreen(AppServices &services, QWidget *parent = nullptr);
    ~PlaceTradeScreen() override;
};

} // namespace vantorel
