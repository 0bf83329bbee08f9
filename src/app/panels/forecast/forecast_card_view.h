#pragma once

#include <QFrame>
#include <QList>

#include "panels/forecast/forecast_page.h"

namespace vantorel {

class ForecastTable;

// One coin's card. For now it names the coin and, per horizon, the readiness of its shown row.
class ForecastCardView final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastCardView)
public:
    ForecastCardView(const QString &symbol, const QList<int> &horizons, const ForecastRowsByHorizon &shown,
                     QWidget *parent = nullptr);
    ForecastTable *readiness() const { return m_readiness; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ForecastTable *m_readiness = nullptr;
};

} // namespace vantorel
