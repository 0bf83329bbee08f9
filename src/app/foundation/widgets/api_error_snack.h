#pragma once

#include <exception>

class QString;
class QWidget;

namespace vantorel {

// Shows the localised text of a failure alone, without the "Error: " prefix, in a message bar for
// 4 s, only while the screen that started the work still exists.
void showApiErrorSnack(const QWidget *screen, const std::exception &error);
// The same with a lead text in the current language: prefix, ": " and the failure's text.
void showErrorSnack(const QWidget *screen, const QString &prefix, const std::exception &error);

} // namespace vantorel
