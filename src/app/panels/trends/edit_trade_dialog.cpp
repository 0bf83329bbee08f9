/*
 * Builds the edit form for one trade and ties each input to an EditTradeController. Edits flow
 * from the widgets straight into the controller's fields, and the buttons call saveTrade. The
 * controller answers by signals: changed runs render, messageRequested goes to the messenger and
 * done accepts the dialog. The form exists only for an open trade, so render has to cope with its
 * widgets being null. showEditTradeDialog wraps all this in a coroutine that yields whether the
 * dialog was accepted.
 */
#include "panels/trends/edit_trade_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/bottom_sheet_placement.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"
#include "panels/trends/edit_trade_controller.h"
#include "panels/trends/strategy_trade_requests.h"
#include "panels/trends/trade_fields.h"
#include "panels/trends/trade_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

EditTradeDialog::EditTradeDialog(AppServices &services, ApiClient api, QJsonObject trade, QWidget *parent)
    : QDialog(parent)
    , m_api(api)
{
    setObjectName(u"edit_trade_dialog"_s);
    // The controller is a child of the dialog, so the captured this stays valid for as long as the
    // controller can call the function.
    m_controller = new EditTradeController(
        services.session, std::move(trade),
        [this](QString token, qint64 id, QByteArray body) {
            return updateStrategyTrade(m_api, std::move(token), id, std::move(body));
        },
        this);
    connect(m_controller, &EditTradeController::messageRequested, this, &Messenger::tellCurrent);
    connect(m_controller, &EditTradeController::changed, this, &EditTradeDialog::render);
    // Accepting is what showEditTradeDialog later reads as true, so only a finished update may
    // lead here.
    connect(m_controller, &EditTradeController::done, this, &QDialog::accept);

    const AppLocalizations &l10n = AppLocalizations::current();
    setWindowTitle(tradeText::editTitle(l10n, m_controller->symbol()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto *title = new QLabel(tradeText::editTitle(l10n, m_controller->symbol()), body);
    title->setObjectName(u"edit_trade_title"_s);
    title->setProperty("role", u"title"_s);
    // The symbol comes from the trade's data, so plain text keeps markup-like characters in it
    // from being read as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addSpacing(16);
    // For a trade that is not open the form pointers stay null, which render uses to tell the two
    // layouts apart.
    if (m_controller->isOpenTrade()) {
        buildOpenTrade(body, column);
    } else {
        auto *closed = new QLabel(tradeText::statusClosed(l10n), body);
        closed->setObjectName(u"edit_trade_closed"_s);
        closed->setProperty("role", u"muted"_s);
        column->addWidget(closed);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    placeAtWindowBottom(this, scroll);
    // The first call fills the confidence label, which was created without text, and hides the
    // exit box, since closing starts as false.
    render();
}

EditTradeDialog::~EditTradeDialog() = default;

// The layout must really be a QVBoxLayout, because the static_cast does not check it. Call this
// once per dialog, before render, as it sets the widget members that render uses.
void EditTradeDialog::buildOpenTrade(QWidget *body, QLayout *layout)
{
    auto *column = static_cast<QVBoxLayout *>(layout);
    const AppLocalizations &l10n = AppLocalizations::current();
    EditTradeController *state = m_controller;
    // Each row pairs an object name with a pointer to the controller field it edits, so that one
    // loop can prefill and bind all four. The captions array below runs in parallel and must keep
    // the same order: index 2 is takeProfit2 in both.
    const std::pair<QString, QString EditTradeController::*> levels[] = {
        {u"edit_trade_sl"_s, &EditTradeController::stopLoss},
        {u"edit_trade_tp"_s, &EditTradeController::takeProfit},
        {u"edit_trade_tp2"_s, &EditTradeController::takeProfit2},
        {u"edit_trade_tp3"_s, &EditTradeController::takeProfit3},
    };
    const QString captions[] = {tradeText::stopLoss(l10n), tradeText::takeProfit(l10n), tradeText::takeProfit2(l10n),
                                tradeText::takeProfit3(l10n)};
    for (int i = 0; i < 4; ++i) {
        const TradeLineField field = tradeLineField(levels[i].first, true, body);
        field.setCaption(captions[i]);
        QString EditTradeController::*member = levels[i].second;
        field.edit->setText(state->*member);
        // textEdited fires for the user's typing but not for setText, so filling the field from
        // code does not write back into the controller. The member pointer is captured by value
        // because the array is local.
        connect(field.edit, &QLineEdit::textEdited, this, [state, member](const QString &text) { state->*member = text; });
        column->addWidget(field.box);
        column->addSpacing(12);
    }
    const TradeDescriptionField description = tradeDescriptionField(u"edit_trade_description"_s, body);
    description.caption->setText(tradeText::description(l10n));
    description.edit->setAccessibleName(tradeText::description(l10n));
    // QPlainTextEdit reports changes made by code as well, so the text is set before the
    // connection to keep the prefill from being written back.
    description.edit->setPlainText(state->description);
    QPlainTextEdit *descriptionEdit = description.edit;
    connect(descriptionEdit, &QPlainTextEdit::textChanged, this,
            [state, descriptionEdit] { state->description = descriptionEdit->toPlainText(); });
    column->addWidget(description.box);
    column->addSpacing(8);

    m_confidence = new QLabel(body);
    m_confidence->setObjectName(u"edit_trade_confidence"_s);
    column->addWidget(m_confidence);
    m_slider = confidenceSlider(u"edit_trade_confidence_slider"_s, body);
    // Set before valueChanged is connected. In the other order a stored 130, shown as 100, could
    // reach moveConfidence as 100 and change what is sent without the user moving the slider.
    m_slider->setValue(state->sliderValue());
    m_slider->setAccessibleName(tradeText::confidence(l10n, state->confidence()));
    connect(m_slider, &QSlider::valueChanged, this, [state](int value) { state->moveConfidence(value); });
    column->addWidget(m_slider);
    column->addSpacing(8);

    m_save = new QPushButton(tradeText::saveChanges(l10n), body);
    m_save->setObjectName(u"edit_trade_save"_s);
    m_save->setProperty("role", u"primary"_s);
    m_save->setMinimumHeight(40);
    // The argument, not the switch, decides what is sent: this button asks for a plain update even
    // while the close switch is on. The returned task is not awaited; it runs on by itself, and
    // saveTrade reports its outcome by signals.
    connect(m_save, &QPushButton::clicked, this, [state] { state->saveTrade(false); });
    column->addWidget(m_save);
    column->addSpacing(16);
    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setProperty("role", u"divider"_s);
    column->addWidget(divider);
    column->addSpacing(15);

    m_closing = new SwitchRow(Glyph::CheckCircleOutline, tradeText::closeTrade(l10n), body);
    m_closing->setObjectName(u"edit_trade_close_switch"_s);
    // closing is a plain field whose change emits no signal, so render is called here to show or
    // hide the exit box.
    connect(m_closing, &SwitchRow::clicked, this, [this, state](bool on) {
        state->closing = on;
        render();
    });
    column->addWidget(m_closing);

    // The closing inputs share one container so that render can hide them, with their top margin,
    // in one call.
    m_exitBox = new QWidget(body);
    auto *exit = new QVBoxLayout(m_exitBox);
    exit->setContentsMargins(0, 8, 0, 0);
    exit->setSpacing(0);
    const TradeLineField exitPrice = tradeLineField(u"edit_trade_exit_price"_s, true, m_exitBox);
    exitPrice.setCaption(tradeText::exitPrice(l10n));
    // There is no prefill for the closing fields. An exit price left blank makes saveTrade(true)
    // stop with a message before anything is sent.
    connect(exitPrice.edit, &QLineEdit::textEdited, this, [state](const QString &text) { state->exitPrice = text; });
    exit->addWidget(exitPrice.box);
    exit->addSpacing(12);
    const TradeLineField exitReason = tradeLineField(u"edit_trade_exit_reason"_s, false, m_exitBox);
    exitReason.setCaption(tradeText::exitReason(l10n));
    connect(exitReason.edit, &QLineEdit::textEdited, this, [state](const QString &text) { state->exitReason = text; });
    exit->addWidget(exitReason.box);
    exit->addSpacing(12);
    const ThemeTokens &theme = appliedTheme();
    m_close = new QPushButton(glyphIcon(Glyph::CheckCircleOutline, theme.onSecondaryContainer),
                              tradeText::closeTrade(l10n), m_exitBox);
    m_close->setObjectName(u"edit_trade_close"_s);
    m_close->setMinimumHeight(40);
    // The radius of 20 is half the minimum height of 40, which gives fully rounded ends at that
    // height. The colours are those of the theme applied when the form is built.
    m_close->setStyleSheet(u"QPushButton { background-color: %1; color: %2; border: none; border-radius: 20px; }"
                           u"QPushButton:disabled { color: %3; }"_s.arg(theme.secondaryContainer.name(),
                                                                         theme.onSecondaryContainer.name(),
                                                                         theme.onSurfaceVariant.name()));
    connect(m_close, &QPushButton::clicked, this, [state] { state->saveTrade(true); });
    exit->addWidget(m_close);
    column->addWidget(m_exitBox);
}

// Copies the controller's state into the label, buttons, switch and exit box. The text inputs are
// left out, so a call during typing does not disturb the cursor or the text.
void EditTradeDialog::render()
{
    // All the widgets used below are created together in buildOpenTrade, so testing this one
    // covers the rest.
    if (!m_save)
        return;
    const AppLocalizations &l10n = AppLocalizations::current();
    m_confidence->setText(tradeText::confidence(l10n, m_controller->confidence()));
    const bool saving = m_controller->saving();
    m_save->setEnabled(!saving);
    m_close->setEnabled(!saving);
    m_closing->setChecked(m_controller->closing);
    m_exitBox->setVisible(m_controller->closing);
}

QCoro::Task<bool> showEditTradeDialog(AppServices &services, ApiClient api, QJsonObject trade)
{
    Navigator *navigator = Navigator::current();
    // Leaving before the dialog is created means there is nothing to clean up; the caller gets the
    // same false as for a dismissed sheet.
    if (!navigator)
        co_return false;
    // The dialog's controller keeps a reference to services.session, so the session must outlive
    // the dialog and not merely this call.
    auto *dialog = new EditTradeDialog(services, api, std::move(trade));
    QCoro::Task<int> shown = navigator->showSheet(dialog);
    const int result = co_await std::move(shown);
    co_return result == QDialog::Accepted;
}

} // namespace vantorel
