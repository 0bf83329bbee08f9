#pragma once

#include <optional>

#include <QWidget>

#include "chart/price_readout.h"

class QVBoxLayout;

namespace vantorel {

// The price readout block: one line per row, on the surface colour at 55 %; from 540 px on the
// indicator rows share one line. A line too wide for the block breaks between its values.
class PriceReadoutView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceReadoutView)
public:
    explicit PriceReadoutView(QWidget *parent = nullptr);

    void setReadout(std::optional<PriceReadout> readout, const QColor &surface, double fontSize);
    // The lines as shown, for tests and screen readers.
    QStringList lineTexts() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    std::optional<PriceReadout> m_readout;
    QColor m_surface;
    double m_fontSize = 10;
    int m_builtFor = -1;
    QVBoxLayout *m_layout = nullptr;
    QStringList m_texts;
};

} // namespace vantorel
