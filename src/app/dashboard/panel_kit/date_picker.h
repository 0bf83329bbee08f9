#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDate>
#include <QTime>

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

// The platform time picker: hours and minutes, starting at initial; none when cancelled. Tests
// queue their answer as with the date picker.
QCoro::Task<std::optional<QTime>> pickTime(QTime initial);
void setNextTimePickerAnswer(std::optional<QTime> answer);
// The time the last time picker started at.
std::optional<QTime> lastTimePickerCall();

} // namespace vantorel
