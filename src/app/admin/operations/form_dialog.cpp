/*
 * Shows a form in a modal dialog and hands back the request body it produces, and draws the icons
 * its buttons use. showFormDialog creates a shared result, buildFormDialog ties Save to the form's
 * submit function, and a body from submit is stored there before the dialog is accepted. The
 * waiting coroutine then reads it.
 */
#include "admin/operations/form_dialog.h"

#include <memory>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

#include "admin/operations/operations_texts.h"
#include "foundation/navigation/navigator.h"
#include "foundation/widgets/modal_dialog.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The drawing functions work in the coordinates of a 48 by 48 pixmap, with the pen already set and
// no fill.
QIcon drawnIcon(const QColor &color, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return QIcon(pixmap);
}
} // namespace

QIcon plusIcon(const QColor &color)
{
    return drawnIcon(color, [](QPainter &painter) {
        painter.drawLine(QPointF(24, 10), QPointF(24, 38));
        painter.drawLine(QPointF(10, 24), QPointF(38, 24));
    });
}

QIcon saveIcon(const QColor &color)
{
    return drawnIcon(color, [](QPainter &painter) {
        painter.drawRoundedRect(QRectF(9, 9, 30, 30), 3, 3);
        painter.drawRect(QRectF(16, 9, 14, 9));
        painter.drawEllipse(QPointF(24, 29), 4, 4);
    });
}

void setButtonBusy(QPushButton *button, bool busy, const QIcon &idleIcon)
{
    button->setEnabled(!busy);
    if (!busy) {
        button->setIcon(idleIcon);
        return;
    }
    const QColor color = button->palette().color(QPalette::Disabled, QPalette::ButtonText);
    // Qt counts arc angles in sixteenths of a degree: the arc starts at the top and runs 270
    // degrees counter-clockwise, leaving a quarter open.
    button->setIcon(drawnIcon(color, [](QPainter &painter) { painter.drawArc(QRectF(10, 10, 28, 28), 90 * 16, 270 * 16); }));
}

QDialog *buildFormDialog(FormDialogParts parts, std::shared_ptr<std::optional<QByteArray>> result, QWidget *parent)
{
    const AppLocalizations &l = AppLocalizations::current();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(parts.key + u"_scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.form->setFixedWidth(parts.width);
    // The scroll area takes ownership of the form here, so it is deleted along with the dialog's
    // contents.
    scroll->setWidget(parts.form);
    scroll->setFixedWidth(parts.width + 16);
    QDialog *dialog = buildModalDialog({.key = parts.key,
                                        .title = parts.title,
                                        .body = scroll,
                                        .mainAction = opsText(l, OpsText::Save),
                                        .dismissAction = opsText(l, OpsText::Cancel)},
                                       parent);
    // Save checks the form first: a failing field keeps the dialog open.
    auto *buttons = dialog->findChild<QDialogButtonBox *>(parts.key + u"_buttons"_s);
    // A direct link from Save to accept has to go, or the dialog would close whatever submit
    // returned.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // The lambda keeps its own share of result, so the place to write to exists as long as the
    // connection does.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, submit = parts.submit, result] {
        // Tests whether there is a body, not whether it has content: an empty QByteArray would
        // also close the dialog.
        if (std::optional<QByteArray> body = submit()) {
            *result = std::move(body);
            dialog->accept();
        }
    });
    return dialog;
}

QCoro::Task<std::optional<QByteArray>> showFormDialog(FormDialogParts parts)
{
    Navigator *navigator = Navigator::current();
    if (!navigator) {
        // The form was handed over to this function, and with no dialog to own it, it must be
        // deleted here.
        delete parts.form;
        co_return std::nullopt;
    }
    auto result = std::make_shared<std::optional<QByteArray>>();
    // parts is moved but result is copied, as it is still needed after the dialog closes.
    const int code = co_await navigator->showDialog(buildFormDialog(std::move(parts), result));
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return *result;
}

} // namespace vantorel
