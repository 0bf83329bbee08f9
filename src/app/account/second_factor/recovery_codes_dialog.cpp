/*
 * Builds and shows a modal dialog that lists recovery codes and stays open until the user presses
 * its button. codesBody() lays out the texts, buildRecoveryCodesDialog() puts them in the shared
 * modal dialog and adds an event filter, and showRecoveryCodes() waits for the navigator to finish
 * showing it.
 */
#include "account/second_factor/recovery_codes_dialog.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/second_factor/authenticator_texts.h"
#include "foundation/navigation/navigator.h"
#include "foundation/widgets/modal_dialog.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kDialogKey = u"recovery_codes_dialog"_s;

// Refuses the dialog's close events and Escape, the two ways to reject it besides a call.
class KeepUntilSaved final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true keeps the event from the dialog, whose own key handling would reject it on
    // Escape. Other events pass through unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            // Close events start out accepted, so swallowing one without ignore() would still let
            // the window close.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// The returned scroll area has no parent; the caller has to give it one, here by passing it on as
// the dialog's body.
QWidget *codesBody(const QStringList &codes, const AppLocalizations &l10n)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the view, so the intro wraps and does not force
    // sideways scrolling.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *intro = new QLabel(authenticatorText::recoveryCodesIntro(l10n), content);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(16);
    // All codes share one label, so a single selection can copy the whole list.
    auto *list = new QLabel(codes.join(u'\n'), content);
    list->setObjectName(u"recovery_codes_text"_s);
    list->setTextFormat(Qt::PlainText);
    list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = list->font();
    mono.setFamily(u"monospace"_s);
    // The hint guides the choice of a substitute where no family is named monospace.
    mono.setStyleHint(QFont::Monospace);
    list->setFont(mono);
    column->addWidget(list);
    // Takes up spare height so that the codes stay directly under the intro.
    column->addStretch();
    scroll->setWidget(content);
    return scroll;
}
} // namespace

QDialog *buildRecoveryCodesDialog(const QStringList &codes, QWidget *parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    QDialog *dialog = buildModalDialog(ModalDialog{.key = kDialogKey,
                                                   .title = authenticatorText::recoveryCodesTitle(l10n),
                                                   .body = codesBody(codes, l10n),
                                                   .mainAction = authenticatorText::savedCodes(l10n)},
                                       parent);
    // Relies on buildModalDialog() naming the main button after the key, here
    // recovery_codes_dialog_main. Once renamed, the button is no longer found under that name.
    dialog->findChild<QPushButton *>(kDialogKey + u"_main"_s)->setObjectName(u"recovery_codes_saved_button"_s);
    dialog->setFixedWidth(340);
    // Installing a filter does not transfer ownership; the dialog owns it as its parent.
    dialog->installEventFilter(new KeepUntilSaved(dialog));
    return dialog;
}

QCoro::Task<> showRecoveryCodes(QStringList codes)
{
    QDialog *dialog = buildRecoveryCodesDialog(codes);
    Navigator *navigator = Navigator::current();
    if (!navigator) {
        // The dialog was built without a parent, so nothing else would delete it. The caller then
        // carries on as if the dialog had been closed.
        delete dialog;
        co_return;
    }
    co_await navigator->showDialog(dialog);
}

} // namespace vantorel
