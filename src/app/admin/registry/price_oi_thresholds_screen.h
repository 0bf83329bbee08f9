#pragma once

#include <memory>

#include <QWidget>

namespace vantorel {

struct AppServices;
class FormField;
class PriceOiThresholdsController;

// The Price / OI thresholds per timeframe with their defaults and two days of statistics; the
// backend's `can_edit` decides whether they can be changed or reset.
class PriceOiThresholdsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceOiThresholdsScreen)
public:
    explicit PriceOiThresholdsScreen(AppServices &services, QWidget *parent = nullptr);
    ~PriceOiThresholdsScreen() override;

    PriceOiThresholdsController &controller() const;
    // The pair of fields of a timeframe, null until an answer names it.
    FormField *priceField(const QString &timeframe) const;
    FormField *oiField(const QString &timeframe) const;

    // Save (validating every field first) and Reset to defaults (at once, without validation).
    void submitPriceOiThresholds(bool reset);

private:
    void applyAnswer();
    void render();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
