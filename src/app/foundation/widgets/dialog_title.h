#pragma once

class QLabel;
class QString;
class QWidget;

namespace vantorel {

// The bold, slightly larger heading that opens a dialog's body.
QLabel *dialogTitleLabel(const QString &text, QWidget *parent);

} // namespace vantorel
