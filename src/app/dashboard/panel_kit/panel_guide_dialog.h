#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

#include "dashboard/panel_kit/panel_guide.h"

class QDialog;
class QWidget;

namespace vantorel {

// The guide's scrolling body: the open tab's note first, then summary, flow, steps, the other
// tabs, the fields, the market notes and the closing notice; parts without content are left out.
QWidget *buildPanelGuideBody(const PanelGuide &guide, const std::optional<QString> &currentTab);
// The "How to read" dialog of a panel, with its single Close.
QDialog *buildPanelGuideDialog(const PanelGuide &guide, const std::optional<QString> &currentTab,
                               const QString &panelTitle);
// Shows the dialog over the window; completes when it closes.
QCoro::Task<> showPanelGuide(PanelGuide guide, std::optional<QString> currentTab, QString panelTitle);

namespace guideText {
QString howToRead();
QString dialogTitle(const QString &panelTitle);
} // namespace guideText

} // namespace vantorel
