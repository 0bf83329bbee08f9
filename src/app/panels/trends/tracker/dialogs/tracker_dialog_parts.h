#pragma once

#include <functional>
#include <utility>

#include <QIcon>
#include <QList>
#include <QString>

class QDialog;
class QLabel;
class QWidget;

namespace vantorel {

struct ModalDialog;

// A row of segmented buttons, one always chosen, no check mark. Each segment's key is the
// row's key, ":" and its value.
QWidget *trackerSegments(const QString &key, const QList<std::pair<int, QString>> &options, int current,
                         std::function<void(int)> choose, QWidget *parent);
// A line of text in the small body style.
QLabel *trackerNote(const QString &text, QWidget *parent);
// The child centred in a box that fills its place.
QWidget *trackerCentred(QWidget *child);
// A centred progress ring.
QWidget *trackerPending(const QString &key);
// The fixed failure text with a Refresh button 8 below it.
QWidget *trackerFailed(const QString &key, const QString &text, std::function<void()> refresh);
// A dense list row: the leading icon, title over subtitle, the trailing text.
QWidget *trackerRow(const QString &key, const QIcon &icon, const QString &title, const QString &subtitle,
                    const QString &trailing);
// The rows in a scrolling list, 1-pixel dividers between them.
QWidget *trackerList(const QString &key, const QList<QWidget *> &rows);

// The modal dialog with its body sized to the content area, as large as the window allows.
QDialog *trackerDialog(const ModalDialog &parts, int contentWidth, int contentHeight);
// Shows it over the window, or over the given dialog so it stands above that one.
void showTrackerDialog(QDialog *dialog, QWidget *above = nullptr);

} // namespace vantorel
