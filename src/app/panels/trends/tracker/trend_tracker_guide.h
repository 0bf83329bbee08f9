#pragma once

class QDialog;
class QWidget;

namespace vantorel {

// "How to read Trend Tracker": the stages and statuses in their canonical orders with their
// pictures, colours and help, between the reading notes; one Close.
QDialog *buildTrendTrackerGuide(QWidget *parent = nullptr);
// Shows it over the window.
void openTrendTrackerGuide();

} // namespace vantorel
