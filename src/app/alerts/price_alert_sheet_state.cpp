/*
 * Holds the form's values and rules without any widgets. Typing, stepping, sliding and loading an
 * alert all change the price text, and afterPriceInput() then derives direction and percent from
 * it and emits changed. priceTextReplaced is emitted in addition when the text did not come from
 * the field itself. Prices and existing alerts are read from the service on demand, so checks such
 * as problemText() follow its present data.
 */
#include "alerts/price_alert_sheet_state.h"

#include <algorithm>
#include <cmath>

#include "alerts/alert_price_step.h"
#include "alerts/alert_target.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_alert_sheet_texts.h"
#include "alerts/price_alert_tile_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The signal is connected before the watch starts, so an update raised by that call is already
// heard.
PriceAlertSheetState::PriceAlertSheetState(PriceAlertService &service, QString symbol,
                                           std::optional<double> openingPrice, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_symbol(std::move(symbol))
    , m_openingPrice(openingPrice)
{
    if (const std::optional<double> current = currentSheetPrice())
        m_priceText = formatAlertPriceInput(*current, current);
    connect(&m_service, &PriceAlertService::changed, this, &PriceAlertSheetState::onServiceChanged);
    m_service.watchSymbolPrice(m_symbol);
}

// Pairs with the watch started in the constructor.
PriceAlertSheetState::~PriceAlertSheetState()
{
    m_service.unwatchSymbolPrice(m_symbol);
}

std::optional<double> PriceAlertSheetState::currentSheetPrice() const
{
    if (const std::optional<double> live = m_service.currentPrice(m_symbol))
        return live;
    return m_openingPrice;
}

// Commas count as digit grouping: "1,234.50" is sent as "1234.50".
QString PriceAlertSheetState::priceTextToSend() const
{
    return m_priceText.trimmed().remove(u',');
}

// Empty or malformed text gives none. Zero passes, so callers that need a positive price check for
// it.
std::optional<double> PriceAlertSheetState::typedAlertPrice() const
{
    bool ok = false;
    const double value = priceTextToSend().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> PriceAlertSheetState::priceDistancePercent() const
{
    const std::optional<double> typed = typedAlertPrice();
    const std::optional<double> current = currentSheetPrice();
    if (!typed || !current || *current <= 0)
        return std::nullopt;
    return std::abs(*typed / *current - 1) * 100;
}

// A problem takes precedence over this hint. The limit is compared before rounding, so the shown
// number can equal the limit.
std::optional<int> PriceAlertSheetState::farAwayPercent() const
{
    if (problemText())
        return std::nullopt;
    const std::optional<double> distance = priceDistancePercent();
    if (!distance || *distance <= kFarAwayPercent)
        return std::nullopt;
    return int(std::lround(*distance));
}

// The first match wins: alert limit, then same price, then duplicate. A missing or zero price is
// not reported here; canCreate() refuses it.
std::optional<QString> PriceAlertSheetState::problemText() const
{
    const std::optional<double> typed = typedAlertPrice();
    if (!typed || *typed <= 0)
        return std::nullopt;
    const int limit = m_service.limitPerSymbol();
    if (m_service.alertsForSymbol(m_symbol).size() >= limit)
        return alertSheetText::limitReached(limit);
    const std::optional<double> current = currentSheetPrice();
    if (current && *current == *typed)
        return alertSheetText::samePrice();
    if (m_service.findDuplicateAlert(m_symbol, m_isUp, *typed))
        return alertTileText::duplicateAlert();
    return std::nullopt;
}

bool PriceAlertSheetState::canCreate() const
{
    const std::optional<double> typed = typedAlertPrice();
    return !m_busy && typed && *typed > 0 && currentSheetPrice() && !problemText();
}

// Rounding comes before the sign, so 0.4 reads "0%" and not "+0%".
QString PriceAlertSheetState::sliderLabel() const
{
    const long rounded = std::lround(m_percent);
    return (rounded > 0 ? u"+"_s : QString()) + QString::number(rounded) + u"%"_s;
}

QList<PriceAlert> PriceAlertSheetState::alerts() const
{
    return m_service.alertsForSymbol(m_symbol);
}

// Does not emit priceTextReplaced, since the field already shows this text.
void PriceAlertSheetState::typePriceText(const QString &text)
{
    if (text == m_priceText)
        return;
    m_priceText = text;
    m_edited = true;
    afterPriceInput(true);
}

// A price that is not positive is ignored, so stepping can't go to zero or below. For slider input
// the percent is kept as set, because the formatted price may be rounded and would give a slightly
// different one.
void PriceAlertSheetState::setAlertPriceText(double price, bool fromSlider)
{
    if (!std::isfinite(price) || price <= 0)
        return;
    m_priceText = formatAlertPriceInput(price, currentSheetPrice());
    m_edited = true;
    Q_EMIT priceTextReplaced();
    afterPriceInput(!fromSlider);
}

void PriceAlertSheetState::stepDown()
{
    step(-1);
}

void PriceAlertSheetState::stepUp()
{
    step(1);
}

// Starts from the typed price, else the current one, else 0.
void PriceAlertSheetState::step(int sign)
{
    const double base = typedAlertPrice().value_or(currentSheetPrice().value_or(0));
    setAlertPriceText(base + sign * priceStep(currentSheetPrice()));
}

// At a current price of 200, 5 percent gives 210.
void PriceAlertSheetState::slideTo(int percent)
{
    const std::optional<double> current = currentSheetPrice();
    if (!current)
        return;
    m_percent = percent;
    setAlertPriceText(*current * (1 + percent / 100.0), true);
}

void PriceAlertSheetState::setFrequency(PriceAlertFrequency frequency)
{
    if (frequency == m_frequency)
        return;
    m_frequency = frequency;
    Q_EMIT changed();
}

void PriceAlertSheetState::loadAlert(const PriceAlert &alert)
{
    m_isUp = alert.isUp();
    m_frequency = alert.frequency();
    if (const std::optional<double> target = parseAlertTarget(alert.targetPrice()))
        setAlertPriceText(*target);
    // Needed even after setAlertPriceText(), which is skipped when the target can't be parsed.
    Q_EMIT changed();
}

void PriceAlertSheetState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void PriceAlertSheetState::onServiceChanged()
{
    // Fills the field once a price arrives if none was known at opening; existing text is kept.
    if (m_priceText.isEmpty()) {
        if (const std::optional<double> current = currentSheetPrice()) {
            m_priceText = formatAlertPriceInput(*current, current);
            Q_EMIT priceTextReplaced();
        }
    }
    Q_EMIT changed();
}

// A price equal to the current one keeps the previous direction. Typing 99 at a current price of
// 100 sets the direction to down and the percent to -1.
void PriceAlertSheetState::afterPriceInput(bool recomputePercent)
{
    const std::optional<double> typed = typedAlertPrice();
    const std::optional<double> current = currentSheetPrice();
    if (typed && current && *typed != *current)
        m_isUp = *typed > *current;
    if (recomputePercent && typed && current && *current > 0)
        m_percent = std::clamp((*typed / *current - 1) * 100, -kPercentLimit, kPercentLimit);
    Q_EMIT changed();
}

} // namespace vantorel
