/*
 * Builds the shared pieces of the tracker's dialogs: segment rows, notes, waiting and failure
 * states, list rows, and the dialog frame with its way of being shown. The builders keep no state;
 * data comes in as arguments, and choices go out through the callbacks given. Most return widgets
 * without a parent, which the caller has to place in a layout or pass on. Object names are derived
 * from the key, so a changed key renames the children too. A dialog is first sized by
 * trackerDialog and then handed to showTrackerDialog, which also settles who deletes it.
 */
#include "panels/trends/tracker/dialogs/tracker_dialog_parts.h"

#include <algorithm>

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/view_switch.h"
#include "foundation/navigation/dialog_over_window.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/modal_dialog.h"
#include "panels/trends/tracker/trend_tracker_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kWindowInset = 16;
constexpr int kDialogChrome = 150; // title, margins and buttons around the content area
constexpr int kRowIcon = 22;
} // namespace

// The buttons are not grouped, so nothing here unchecks the earlier segment. The caller's choose
// has to bring the row up to date, for instance by building it again with the new current value.
QWidget *trackerSegments(const QString &key, const QList<std::pair<int, QString>> &options, int current,
                         std::function<void(int)> choose, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(key);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (qsizetype i = 0; i < options.size(); ++i) {
        const auto &[value, label] = options[i];
        auto *segment = new QToolButton(box);
        segment->setObjectName(key + u':' + QString::number(value));
        segment->setText(label);
        segment->setCheckable(true);
        segment->setChecked(value == current);
        segment->setProperty(kSegmentedProperty, true);
        // The sheet rounds and joins the buttons by this property. Three options give first,
        // middle, last; a single one gives only.
        segment->setProperty("segmentEdge", options.size() == 1 ? u"only"_s
                                            : i == 0            ? u"first"_s
                                            : i + 1 == options.size() ? u"last"_s
                                                                      : u"middle"_s);
        segment->setFocusPolicy(Qt::StrongFocus);
        // A chosen segment stays chosen: a click on it changes nothing.
        QObject::connect(segment, &QToolButton::clicked, segment, [segment, choose, value = value] {
            // The click has already toggled the button, so it is checked again before the
            // callback. choose also runs for the segment that was already chosen and must accept
            // the same value twice.
            segment->setChecked(true);
            choose(value);
        });
        row->addWidget(segment);
    }
    box->setStyleSheet(segmentedButtonSheet(10, 30));
    return box;
}

QLabel *trackerNote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("role", u"muted"_s);
    QFont small = label->font();
    // Scales the font the label already has, so a 10 point font becomes 9.2.
    small.setPointSizeF(small.pointSizeF() * 0.92);
    label->setFont(small);
    return label;
}

QWidget *trackerCentred(QWidget *child)
{
    // Full width, so that a wrapping text gets the height its lines need; it centres itself.
    auto *box = new QWidget();
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(child);
    column->addStretch(1);
    // Only a bare label is aligned here. A composite child, such as the one from trackerFailed,
    // must align its own text.
    if (auto *label = qobject_cast<QLabel *>(child))
        label->setAlignment(Qt::AlignCenter);
    return box;
}

QWidget *trackerPending(const QString &key)
{
    auto *box = new QWidget();
    auto *column = new QVBoxLayout(box);
    auto *ring = new BusyIndicator(28, 3, box);
    ring->setObjectName(key);
    column->addStretch(1);
    column->addWidget(ring, 0, Qt::AlignCenter);
    column->addStretch(1);
    return box;
}

QWidget *trackerFailed(const QString &key, const QString &text, std::function<void()> refresh)
{
    auto *box = new QWidget();
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *label = new QLabel(text, box);
    label->setObjectName(key + u"-failed"_s);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    auto *button = new QPushButton(glyphIcon(Glyph::Refresh, appliedTheme().primary), trendText::refresh(), box);
    button->setObjectName(key + u"-refresh"_s);
    // refresh is called without a test, so it must hold a function. The button is the connection's
    // context, which ends the connection with it.
    QObject::connect(button, &QPushButton::clicked, button, [refresh] { refresh(); });
    column->addWidget(button, 0, Qt::AlignCenter);
    return trackerCentred(box);
}

QWidget *trackerRow(const QString &key, const QIcon &icon, const QString &title, const QString &subtitle,
                    const QString &trailing)
{
    auto *row = new QWidget();
    row->setObjectName(key);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(12);
    auto *leading = new QLabel(row);
    leading->setObjectName(key + u"-icon"_s);
    leading->setPixmap(icon.pixmap(kRowIcon, kRowIcon));
    line->addWidget(leading, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *heading = new QLabel(title, row);
    heading->setObjectName(key + u"-title"_s);
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    texts->addWidget(heading);
    auto *detail = trackerNote(subtitle, row);
    detail->setObjectName(key + u"-subtitle"_s);
    texts->addWidget(detail);
    // The texts take all spare width, which leaves the trailing label at its natural size.
    line->addLayout(texts, 1);
    auto *end = new QLabel(trailing, row);
    end->setObjectName(key + u"-trailing"_s);
    end->setTextFormat(Qt::PlainText);
    line->addWidget(end, 0, Qt::AlignVCenter);
    return row;
}

// Takes over the rows: adding them to the layout makes them children of the list. Three rows get
// two dividers, and an empty list leaves just the stretch.
QWidget *trackerList(const QString &key, const QList<QWidget *> &rows)
{
    auto *scroll = new QScrollArea();
    scroll->setObjectName(key);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget();
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *divider = new QFrame(list);
            divider->setFrameShape(QFrame::HLine);
            divider->setProperty("role", u"divider"_s);
            divider->setFixedHeight(1);
            column->addWidget(divider);
        }
        column->addWidget(rows[i]);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    // QScrollArea::setWidget turns the widget's background filling on, so it is switched off only
    // after that call.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    return scroll;
}

QDialog *trackerDialog(const ModalDialog &parts, int contentWidth, int contentHeight)
{
    QDialog *dialog = buildModalDialog(parts);
    // A content area of 400 by 300 asks for 448 by 450. Width and height are then each cut to the
    // window less the inset, so a 420 wide window gives 404.
    QSize room(contentWidth + 48, contentHeight + kDialogChrome);
    if (Navigator *navigator = Navigator::current())
        room = room.boundedTo(navigator->window()->size() - QSize(kWindowInset, kWindowInset));
    // The body may shrink to 280 by 240, or less if the content itself is smaller, so that the
    // dialog still fits a small window.
    parts.body->setMinimumSize(std::min(contentWidth, 280), std::min(contentHeight, 240));
    dialog->resize(room);
    return dialog;
}

void showTrackerDialog(QDialog *dialog, QWidget *above)
{
    if (above) {
        // The Dialog flag must go with the new parent; setParent without flags would embed the
        // dialog as a plain child. Reparenting also hides it, so showing comes last.
        dialog->setParent(above, Qt::Dialog);
        QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
        showDialogOverWindow(dialog);
        return;
    }
    if (Navigator *navigator = Navigator::current()) {
        // The task is not awaited, so the dialog's result code is dropped here.
        QCoro::Task<int> shown = navigator->showDialog(dialog);
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

} // namespace vantorel
