#pragma once

#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include "alerts/price_alert.h"

namespace vantorel {

// The frequency chooser of the price-alert sheet: one radio row per frequency with its
// description. Below 700 pixels of window width it is a bottom sheet, from 700 a dialog.
class PriceAlertFrequencyChooser final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceAlertFrequencyChooser)
public:
    static constexpr int kDialogFromWidth = 700;

    explicit PriceAlertFrequencyChooser(PriceAlertFrequency current, QWidget *parent = nullptr);

    // Shows the chooser over the window: the chosen frequency, or none when it was closed.
    static QCoro::Task<std::optional<PriceAlertFrequency>> ask(PriceAlertFrequency current, int windowWidth);

    std::optional<PriceAlertFrequency> chosen() const { return m_chosen; }
    void choose(PriceAlertFrequency frequency);
    // Whether it was laid out as a bottom sheet.
    bool isBottomSheet() const { return m_bottomSheet; }
    void setBottomSheet(bool bottomSheet) { m_bottomSheet = bottomSheet; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    std::optional<PriceAlertFrequency> m_chosen;
    bool m_bottomSheet = false;
    QPointer<QWidget> m_host;
};

} // namespace vantorel
