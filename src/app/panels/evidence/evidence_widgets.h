#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace vantorel {

class AppLocalizations;

// Display pieces shared by the evidence, scanner, trend and MACD panels.

// An 8 px dot of the colour, 4 px gap and the label in the small label style; only as wide as
// its content.
QWidget *legendDot(const QColor &color, const QString &label, QWidget *parent = nullptr);
// The same row with a dot of any size, the label muted or not.
QWidget *dotLabelRow(const QColor &color, const QString &label, int diameter, bool muted, QWidget *parent = nullptr);
// "No data available", centred, muted.
QLabel *noDataText(const AppLocalizations &language, QWidget *parent = nullptr);
// The link style of tappable coin names: the theme's primary colour, bold, underlined, as a
// style sheet for a label or flat button.
QString boldCaptionStyle();
// What an evidence panel's look depends on: theme, rising colour, language and whether the
// window is compact. A panel restyles only when it changes.
QString evidencePanelStyleKey(bool compact);
// The gap between two list items: 5 px high in a compact list, else 7.
QWidget *itemSeparator(bool compact, QWidget *parent = nullptr);

} // namespace vantorel
