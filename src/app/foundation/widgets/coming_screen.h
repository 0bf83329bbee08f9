#pragma once

#include <QString>

class QWidget;

namespace vantorel {

// A pushed page whose screen is not part of this version: its title bar over "Coming soon" and a
// line that it is being built, so no route ends on a page that holds only a title.
QWidget *comingScreen(const QString &title, const QString &key, QWidget *screen = nullptr);

} // namespace vantorel
