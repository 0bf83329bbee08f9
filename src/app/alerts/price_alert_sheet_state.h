#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "alerts/price_alert.h"

namespace vantorel {

class PriceAlertService;

// The form of the price-alert sheet for one coin: the price text, the direction, the slider's
// percent and the frequency, with the values derived from them and from the service. The
// direction changes only with the price input (typing, steps, the slider, a loaded alert), not
// when the live price moves past the typed one. While it exists it watches the coin's price.
class PriceAlertSheetState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceAlertSheetState)
public:
    static constexpr double kPercentLimit = 10;
    // Above this distance from the current price the sheet asks the user to double-check.
    static constexpr double kFarAwayPercent = 10;

    PriceAlertSheetState(PriceAlertService &service, QString symbol, std::optional<double> openingPrice,
                         QObject *parent = nullptr);
    ~PriceAlertSheetState() override;

    PriceAlertService &service() const { return m_service; }
    const QString &symbol() const { return m_symbol; }

    // The service's live price, else the opening price.
    std::optional<double> currentSheetPrice() const;
    const QString &priceText() const { return m_priceText; }
    // The field's text trimmed and without ",", as the backend gets it.
    QString priceTextToSend() const;
    std::optional<double> typedAlertPrice() const;
    bool isUp() const { return m_isUp; }
    double percent() const { return m_percent; }
    PriceAlertFrequency frequency() const { return m_frequency; }
    bool isBusy() const { return m_busy; }

    std::optional<double> priceDistancePercent() const;
    // The rounded distance while the far-away warning shows.
    std::optional<int> farAwayPercent() const;
    // The limit, same-price or duplicate sentence, first match; none without a typed price above zero.
    std::optional<QString> problemText() const;
    // The problem as the sheet shows it: nothing until the user has changed the price, so a sheet
    // that opens on the current price starts without an error.
    std::optional<QString> shownProblemText() const { return m_edited ? problemText() : std::nullopt; }
    bool canCreate() const;
    bool sliderEnabled() const { return currentSheetPrice().has_value(); }
    // "+3%", "0%", "-7%".
    QString sliderLabel() const;
    QList<PriceAlert> alerts() const;

    // What the user typed.
    void typePriceText(const QString &text);
    // A price put into the field by the sheet itself; a price not above zero is ignored.
    void setAlertPriceText(double price, bool fromSlider = false);
    void stepDown();
    void stepUp();
    void slideTo(int percent);
    void setFrequency(PriceAlertFrequency frequency);
    // Pre-fills the form from an alert; creating still makes a new one.
    void loadAlert(const PriceAlert &alert);
    void setBusy(bool busy);

Q_SIGNALS:
    void changed();
    // The field's text was replaced by the sheet (not typed): the field takes it with the cursor
    // at its end.
    void priceTextReplaced();

private:
    void onServiceChanged();
    void afterPriceInput(bool recomputePercent);
    void step(int sign);

    PriceAlertService &m_service;
    bool m_edited = false;
    QString m_symbol;
    std::optional<double> m_openingPrice;
    QString m_priceText;
    bool m_isUp = true;
    double m_percent = 0;
    PriceAlertFrequency m_frequency = PriceAlertFrequency::once;
    bool m_busy = false;
};

} // namespace vantorel
