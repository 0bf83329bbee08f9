#include "account/second_factor/recovery_codes_dialog.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/second_factor/authenticator_texts.h"
#include "foundation/widgets/dialog_title.h"
#include "foundation/navigation/navigator.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

RecoveryCodesDialog::RecoveryCodesDialog(const QStringList &codes, QWidget *parent)
    : QDialog(parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"recovery_codes_dialog"_s);
    setWindowTitle(authenticatorText::recoveryCodesTitle(l10n));
    setModal(true);
    setFixedWidth(340);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(dialogTitleLabel(authenticatorText::recoveryCodesTitle(l10n), this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *intro = new QLabel(authenticatorText::recoveryCodesIntro(l10n), content);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(16);
    auto *list = new QLabel(codes.join(u'\n'), content);
    list->setObjectName(u"recovery_codes_text"_s);
    list->setTextFormat(Qt::PlainText);
    list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = list->font();
    mono.setFamily(u"monospace"_s);
    mono.setStyleHint(QFont::Monospace);
    list->setFont(mono);
    column->addWidget(list);
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *saved = new QPushButton(authenticatorText::savedCodes(l10n), this);
    saved->setObjectName(u"recovery_codes_saved_button"_s);
    saved->setProperty("role", u"primary"_s);
    saved->setDefault(true);
    connect(saved, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(saved);
}

void RecoveryCodesDialog::reject()
{
    // Escape and the window's close button do not dismiss codes the user has not confirmed saving.
}

QCoro::Task<> showRecoveryCodes(QStringList codes)
{
    auto *dialog = new RecoveryCodesDialog(codes);
    if (Navigator *navigator = Navigator::current()) {
        co_await navigator->showDialog(dialog);
        co_return;
    }
    QPointer<QDialog> guard(dialog);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
}

} // namespace vantorel
