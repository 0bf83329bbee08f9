#pragma once

#include <QFrame>

#include "panels/forecast/cards/forecast_card_plan.h"
#include "panels/forecast/cards/forecast_expansion_state.h"

namespace vantorel {

class ForecastExpansionTile;

// One coin's card, keyed "forecast-record:" + symbol: the symbol, then what the plan holds for
// the view and the audience. Staff on the Forecast view get "Details & evidence", whose blocks
// are made when it first opens; its open state lives in the page store.
class ForecastCardView final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastCardView)
public:
    ForecastCardView(ForecastCardRows rows, const ForecastCardContext &context, ForecastPageStore *store,
                     QWidget *parent = nullptr);
    ForecastCardBorder border() const { return m_border; }
    QColor borderColor() const;
    // None unless the card has Details.
    ForecastExpansionTile *details() const { return m_details; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ForecastCardBorder m_border = ForecastCardBorder::Ordinary;
    ForecastExpansionTile *m_details = nullptr;
};

} // namespace vantorel
