#pragma once

#include <optional>

#include <QWidget>

#include "panels/macd/insights/screen/macd_signal_summary.h"

namespace vantorel {

class AppChip;

// The MACD view's four chips: signal strength, stability, momentum and the profile agreement,
// whose press opens the direction details of this summary.
class MacdSummaryChips final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdSummaryChips)
public:
    explicit MacdSummaryChips(const MacdSignalSummary &summary, QWidget *parent = nullptr);

    AppChip *strength() const { return m_strength; }
    AppChip *stability() const { return m_stability; }
    AppChip *momentum() const { return m_momentum; }
    AppChip *agreement() const { return m_agreement; }

private:
    MacdSignalSummary m_summary;
    AppChip *m_strength;
    AppChip *m_stability;
    AppChip *m_momentum;
    AppChip *m_agreement;
};

} // namespace vantorel
