/*
 * Asks the user for a day or a time in a dialog and hands the result back through a coroutine.
 * Both pickers first record what they were called with, then take a queued answer if there is one,
 * and otherwise build a dialog and show it through the current navigator. The records and queued
 * answers sit in one static object shared by the whole process, so an answer has to be queued
 * before the picker is called.
 */
#include "dashboard/panel_kit/date_picker.h"

#include <memory>

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"

namespace vantorel {
namespace {
struct Seam
{
    // Kept apart from the answer because an empty answer is valid too: it plays a cancelled
    // dialog.
    bool queued = false;
    std::optional<QDate> answer;
    std::optional<DatePickerCall> last;
    bool timeQueued = false;
    std::optional<QTime> timeAnswer;
    std::optional<QTime> timeLast;
};

Seam &seam()
{
    static Seam instance;
    return instance;
}
} // namespace

void setNextDatePickerAnswer(std::optional<QDate> answer)
{
    seam().queued = true;
    seam().answer = answer;
}

std::optional<DatePickerCall> lastDatePickerCall()
{
    return seam().last;
}

QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last)
{
    seam().last = DatePickerCall{initial, first, last};
    if (seam().queued) {
        // An answer serves one call; the next call without a new one goes on to the dialog.
        seam().queued = false;
        co_return seam().answer;
    }
    Navigator *navigator = Navigator::current();
    // With no navigator the caller gets the same empty result as after a cancel.
    if (!navigator)
        co_return std::nullopt;
    auto *dialog = new QDialog();
    dialog->setObjectName(QStringLiteral("date-picker-dialog"));
    auto *layout = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    // The range comes before the selection, so that the initial day is set against [first, last].
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // A double click or Enter on a day confirms it without the OK button.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // Read before the navigator lets the dialog go.
    auto chosen = std::make_shared<QDate>(initial);
    // The handler and the coroutine share this value, so it can still be read once the calendar is
    // gone.
    QObject::connect(dialog, &QDialog::accepted, calendar, [chosen, calendar] { *chosen = calendar->selectedDate(); });
    QCoro::Task<int> shown = navigator->showDialog(dialog);
    const int result = co_await shown;
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *chosen;
}

void setNextTimePickerAnswer(std::optional<QTime> answer)
{
    seam().timeQueued = true;
    seam().timeAnswer = answer;
}

std::optional<QTime> lastTimePickerCall()
{
    return seam().timeLast;
}

QCoro::Task<std::optional<QTime>> pickTime(QTime initial)
{
    // Recorded as passed in, seconds included, unlike the time the editor starts at.
    seam().timeLast = initial;
    if (seam().timeQueued) {
        seam().timeQueued = false;
        co_return seam().timeAnswer;
    }
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return std::nullopt;
    auto *dialog = new QDialog();
    dialog->setObjectName(QStringLiteral("time-picker-dialog"));
    auto *layout = new QVBoxLayout(dialog);
    // Seconds are dropped here and again on return: 14:30:45 opens as 14:30 and, confirmed
    // unchanged, comes back as 14:30:00.
    auto *clock = new QTimeEdit(QTime(initial.hour(), initial.minute()), dialog);
    clock->setObjectName(QStringLiteral("time-picker-edit"));
    clock->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(clock);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto chosen = std::make_shared<QTime>(initial);
    QObject::connect(dialog, &QDialog::accepted, clock, [chosen, clock] { *chosen = clock->time(); });
    QCoro::Task<int> shown = navigator->showDialog(dialog);
    const int result = co_await shown;
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return QTime(chosen->hour(), chosen->minute());
}

} // namespace vantorel
