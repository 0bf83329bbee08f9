#pragma once

#include <QJsonObject>
#include <QWidget>

namespace vantorel {

// One announcement in a list: a bell, its text (two lines at most) over its time, and an
// "Open in Do Vuvov" button when its coin gives a pair.
class AlertListRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertListRow)
public:
    AlertListRow(const QJsonObject &item, bool fullTimestamp, QWidget *parent = nullptr);
};

} // namespace vantorel
