#pragma once

#include <optional>

#include <QWidget>

class QToolButton;

namespace vantorel {

// The chart icon beside a coin: opens it in the dashboard's chart section. Shown only while a
// dashboard can open its chart, and never for "ALL" or an empty symbol.
class OpenInMyChartButton final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenInMyChartButton)
public:
    OpenInMyChartButton(const QString &symbol, std::optional<QString> timeframe = std::nullopt,
                        double iconSize = 16, QWidget *parent = nullptr);

    QString pair() const { return m_pair; }
    bool isShown() const;
    QToolButton *button() const { return m_button; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QString m_pair;
    std::optional<QString> m_timeframe;
    double m_iconSize;
    QToolButton *m_button = nullptr;
};

} // namespace vantorel
