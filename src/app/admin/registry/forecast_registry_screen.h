#pragma once

#include <memory>

#include <QJsonObject>
#include <QWidget>

class QScrollArea;

namespace vantorel {

struct AppServices;
class ForecastRegistryController;

// The forecast registry for staff: every coin's active models, versions and events, read only.
class ForecastRegistryScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryScreen)
public:
    explicit ForecastRegistryScreen(AppServices &services, QWidget *parent = nullptr);
    ~ForecastRegistryScreen() override;

    ForecastRegistryController &controller() const;

private:
    void render();

    struct Parts;
    std::unique_ptr<Parts> d;
};

// The totals line and one collapsed card per coin of the answer, in its order, in the scroll area
// that shows them (the cards are made as they come into its view).
QWidget *buildForecastRegistryList(const QJsonObject &answer, QScrollArea *area, QWidget *parent = nullptr);

} // namespace vantorel
