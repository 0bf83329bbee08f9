/*
 * Shows the alert frequencies as radio rows and hands the picked one back to an awaiting caller.
 * ask() creates the chooser, sets its layout mode, shows it through the Navigator and waits; a
 * click on a row or its description reaches choose(), which stores the value and accepts the
 * dialog. The dialog positions itself: showEvent() finds the host window and watches it, and
 * place() runs again whenever that window moves or changes size. The layout mode must be set
 * before showing, because place() reads it.
 */
#include "alerts/price_alert_sheet_frequency.h"

#include <algorithm>
#include <memory>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "alerts/price_alert_sheet_texts.h"
#include "alerts/price_alert_tile_texts.h"
#include "foundation/navigation/navigator.h"
#include "foundation/widgets/dialog_title.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The order here is the order of the rows.
constexpr PriceAlertFrequency kFrequencies[] = {PriceAlertFrequency::once, PriceAlertFrequency::daily,
                                                PriceAlertFrequency::everyTime};
constexpr int kDialogWidth = 420;
constexpr double kMaxHeightShare = 0.8;

// A row is chosen by a click anywhere on its width, not only on its circle and label.
class FrequencyRadio final : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    // Widens the clickable area from the button's own circle and text to its full rectangle.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};
} // namespace

PriceAlertFrequencyChooser::PriceAlertFrequencyChooser(PriceAlertFrequency current, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"price-alert-frequency-chooser"_s);
    setWindowTitle(alertSheetText::frequency());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(4);
    QLabel *title = dialogTitleLabel(alertSheetText::frequency(), this);
    layout->addWidget(title);
    layout->addSpacing(8);
    for (const PriceAlertFrequency frequency : kFrequencies) {
        auto *radio = new FrequencyRadio(alertTileText::frequencyLabel(frequency), this);
        radio->setObjectName(u"price-alert-frequency:"_s + priceAlertFrequencyWireText(frequency));
        radio->setChecked(frequency == current);
        radio->setCursor(Qt::PointingHandCursor);
        auto *description = new QLabel(alertSheetText::frequencyDescription(frequency), this);
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        description->setProperty("role", u"muted"_s);
        description->setContentsMargins(26, 0, 0, 8);
        description->setCursor(Qt::PointingHandCursor);
        description->installEventFilter(this);
        // eventFilter() reads this value back to learn which row a clicked description belongs to.
        description->setProperty("frequency", int(frequency));
        layout->addWidget(radio);
        layout->addWidget(description);
        // The row is chosen by a click, also on the one already selected.
        connect(radio, &QRadioButton::clicked, this, [this, frequency] { choose(frequency); });
    }
}

// Gives none both when there is no Navigator and when the chooser is closed without a choice.
QCoro::Task<std::optional<PriceAlertFrequency>> PriceAlertFrequencyChooser::ask(PriceAlertFrequency current,
                                                                                   int windowWidth)
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return std::nullopt;
    // The result lives outside the dialog, so it can be read after the wait without touching the
    // chooser.
    auto chosen = std::make_shared<std::optional<PriceAlertFrequency>>();
    auto *chooser = new PriceAlertFrequencyChooser(current);
    // A width of 699 gives a bottom sheet, 700 a dialog.
    chooser->setBottomSheet(windowWidth < kDialogFromWidth);
    connect(chooser, &QDialog::accepted, chooser, [chooser, chosen] { *chosen = chooser->chosen(); });
    QCoro::Task<int> showing = chooser->isBottomSheet() ? navigator->showSheet(chooser) : navigator->showDialog(chooser);
    co_await std::move(showing);
    co_return *chosen;
}

// The value is stored first because accept() emits accepted at once, and the handler in ask()
// reads chosen() at that moment.
void PriceAlertFrequencyChooser::choose(PriceAlertFrequency frequency)
{
    m_chosen = frequency;
    accept();
}

// The host is looked up at show time because ask() creates the chooser without a parent. If the
// host has changed, the filter moves from the old window to the new one.
void PriceAlertFrequencyChooser::showEvent(QShowEvent *event)
{
    QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    if (host != m_host) {
        if (m_host)
            m_host->removeEventFilter(this);
        m_host = host;
        if (m_host)
            m_host->installEventFilter(this);
    }
    place();
    QDialog::showEvent(event);
}

// Serves two kinds of watched object: descriptions, where a left-button release chooses the row,
// and the host window, whose moves and resizes trigger place().
bool PriceAlertFrequencyChooser::eventFilter(QObject *watched, QEvent *event)
{
    // The description under a row chooses it too.
    if (watched != m_host && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QVariant frequency = watched->property("frequency");
        if (frequency.isValid()) {
            choose(PriceAlertFrequency(frequency.toInt()));
            return true;
        }
    }
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QDialog::eventFilter(watched, event);
}

void PriceAlertFrequencyChooser::place()
{
    if (!m_host)
        return;
    const QRect area = m_host->geometry();
    const int width = m_bottomSheet ? area.width() : std::min(kDialogWidth, area.width());
    layout()->activate();
    // heightForWidth() accounts for wrapped descriptions and is not positive when the layout has
    // no such height, so the size hint steps in. The cap leaves part of the host visible.
    const int height = std::min(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(),
                                int(area.height() * kMaxHeightShare));
    // QRect::bottom() is one less than y plus height, hence the + 1. For a host at y 100 with
    // height 800 and a chooser 640 high, a sheet starts at 260 and a dialog at 180.
    const int top = m_bottomSheet ? area.bottom() + 1 - height : area.y() + (area.height() - height) / 2;
    setGeometry(area.x() + (area.width() - width) / 2, top, width, height);
}

} // namespace vantorel
