#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDate>

namespace vantorel {

// The platform date picker: a calendar of [first, last] with the initial day selected; none when
// cancelled. Tests queue their answer instead of a dialog.
QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last);
void setNextDatePickerAnswer(std::optional<QDate> answer);
// What the last picker was opened with: initial, first and last day.
struct DatePickerCall
{
    QDate initial;
    QDate first;
    QDate last;
};
std::optional<DatePickerCall> lastDatePickerCall();

} // namespace vantorel
