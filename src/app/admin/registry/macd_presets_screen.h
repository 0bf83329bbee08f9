#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

namespace vantorel {

struct AppServices;
class MacdPresetsController;

// The MACD profile presets every user picks from, for administrators: a card per preset, the
// form to add or edit one.
class MacdPresetsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdPresetsScreen)
public:
    explicit MacdPresetsScreen(AppServices &services, QWidget *parent = nullptr);
    ~MacdPresetsScreen() override;

    MacdPresetsController &controller() const;
    // Shows the form for the preset (none: adding) and saves its result.
    QCoro::Task<> openMacdPresetForm(std::optional<QJsonObject> preset);

private:
    void render();
    void renderList();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
