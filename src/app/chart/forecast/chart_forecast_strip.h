#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "chart/forecast/forecast_strip_controller.h"

class QScrollArea;

namespace vantorel {

class TextRunsLabel;

// The chart toolbar's one-line Market Forecast view of the chart's coin (key "price-forecast").
// It shows itself only while there is something to show: signed in, not the exchange-only
// chart, and an answer for the current symbol; presenceChanged tells the toolbar.
class ChartForecastStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartForecastStrip)
public:
    explicit ChartForecastStrip(ForecastStripController::Inputs inputs, QWidget *parent = nullptr);
    ~ChartForecastStrip() override;

    // Call on every build of the chart body with the payload's symbol (else the chosen one): a new
    // symbol loads at once, the same one again after 120 s unless the app is idle.
    void setSymbol(const std::optional<QString> &symbol);
    // Inline in the wide toolbar row, cut with an ellipsis; otherwise a line of its own that
    // scrolls sideways.
    void setInline(bool inlineInToolbar);

    bool hasContent() const { return m_hasContent; }
    QString text() const;
    ForecastStripController &controller() { return *m_controller; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void presenceChanged(bool shown);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    std::unique_ptr<ForecastStripController> m_controller;
    const SessionStore *m_session = nullptr;
    std::optional<QString> m_symbol;
    bool m_inline = true;
    bool m_hasContent = false;
    bool m_rendering = false;
    QScrollArea *m_scroll = nullptr;
    TextRunsLabel *m_label = nullptr;
};

} // namespace vantorel
