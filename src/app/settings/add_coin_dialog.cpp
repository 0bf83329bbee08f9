/*
 * Shows the Add Coin dialog in one of two forms: a typed symbol with suggestions, or a dropdown
 * filled from a loaded catalogue. Either form keeps the current choice in m_symbol, which save()
 * hands to the controller. Both constructors build their field first and then call buildFrame()
 * for the title and the buttons. While a save runs, the Save button gives way to a busy indicator.
 * The dialog may be gone when an awaited call returns, so this is tested before its widgets are
 * touched.
 */
#include "settings/add_coin_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QVBoxLayout>

#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/dialog_title.h"
#include "l10n/app_localizations.h"
#include "settings/my_coins_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kDialogWidth = 380;

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a message that contains markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

AddCoinDialog::AddCoinDialog(AddCoinController &controller, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *field = new QWidget(this);
    auto *column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(fieldLabel(myCoinsText::customSymbolLabel(l10n), field));
    m_field = new QLineEdit(field);
    m_field->setObjectName(u"add_coin_symbol_field"_s);
    m_field->setPlaceholderText(myCoinsText::customSymbolHint(l10n));
    // These hints only guide on-screen keyboards; the textEdited handler below does the actual
    // upper-casing.
    m_field->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    column->addWidget(m_field);

    m_suggestions = new QStringListModel(this);
    m_completer = new QCompleter(m_suggestions, this);
    m_completer->setObjectName(u"add_coin_suggestions"_s);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The controller has already searched for the text, so the completer shows its whole list
    // without filtering again.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->popup()->setMaximumHeight(kSuggestionsMaxHeight);
    m_field->setCompleter(m_completer);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &chosen) { setSymbol(chosen); });
    // Every letter is typed in upper case, the cursor and the selection kept where they were.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText() moves the cursor to the end and drops the selection, so both are read
            // first. Typing "b" before "TC" leaves "BTC" with the cursor still at 1. setText()
            // does not emit textEdited, so this handler does not call itself.
            const int cursor = m_field->cursorPosition();
            const int start = m_field->selectionStart();
            const int length = m_field->selectionLength();
            m_field->setText(upper);
            // selectionStart() is -1 when nothing is selected.
            if (start >= 0)
                m_field->setSelection(start, length);
            else
                m_field->setCursorPosition(cursor);
        }
        m_symbol = m_field->text();
        refreshSuggestions(m_symbol);
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // While the popup is open, Enter belongs to choosing a suggestion and must not save as
        // well.
        if (!m_completer->popup()->isVisible())
            save();
    });
    buildFrame(field, true);
    m_field->setFocus();
}

AddCoinDialog::AddCoinDialog(AddCoinController &controller, AddCoinController::Catalogue catalogue, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_custom(false)
    , m_results(std::move(catalogue.symbols))
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *field = new QWidget(this);
    auto *column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (m_results.isEmpty()) {
        // An empty catalogue has two meanings: with an error its text is shown, without one the
        // user has all the coins.
        QLabel *empty = fieldLabel(catalogue.error.value_or(myCoinsText::allCoinsAdded(l10n)), field);
        empty->setObjectName(u"add_coin_catalogue_empty"_s);
        empty->setWordWrap(true);
        column->addWidget(empty);
    } else {
        column->addWidget(fieldLabel(myCoinsText::coinSymbol(l10n), field));
        m_dropdown = new QComboBox(field);
        m_dropdown->setObjectName(u"add_coin_catalogue_dropdown"_s);
        // The pair is only for display; the item's data holds the bare symbol that is saved, "BTC"
        // for "BTC/USDT".
        for (const QString &symbol : std::as_const(m_results))
            m_dropdown->addItem(symbol + u"/USDT"_s, symbol);
        // Set by hand, because the first item became current before the signal was connected.
        m_symbol = m_results.first();
        connect(m_dropdown, &QComboBox::currentIndexChanged, this,
                [this](int index) { m_symbol = m_dropdown->itemData(index).toString(); });
        column->addWidget(m_dropdown);
    }
    // With nothing to choose, the dialog has only Cancel.
    buildFrame(field, !m_results.isEmpty());
}

AddCoinDialog::~AddCoinDialog() = default;

// Runs once per dialog, after the field is made: the Save button's default state depends on
// whether m_field exists.
void AddCoinDialog::buildFrame(QWidget *field, bool canSave)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"add_coin_dialog"_s);
    setWindowTitle(myCoinsText::addCoin(l10n));
    setMinimumWidth(kDialogWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    QLabel *title = dialogTitleLabel(myCoinsText::addCoin(l10n), this);
    title->setObjectName(u"add_coin_dialog_title"_s);
    layout->addWidget(title);
    layout->addWidget(field);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(myCoinsText::cancel(l10n), this);
    cancel->setObjectName(u"add_coin_cancel"_s);
    // Keeps Cancel from becoming the button that Enter presses when it has the focus.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    if (canSave) {
        // Page 0 is the button and page 1 the busy indicator; setBusy() relies on this order.
        m_saveSlot = new QStackedWidget(this);
        auto *saveButton = new QPushButton(myCoinsText::save(l10n), m_saveSlot);
        saveButton->setObjectName(u"add_coin_save"_s);
        saveButton->setProperty("role", u"primary"_s);
        saveButton->setAutoDefault(false);
        // The typed field saves on its own Enter; the catalogue's dropdown leaves Enter to the dialog.
        saveButton->setDefault(!m_field);
        connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
        m_saveSlot->addWidget(saveButton);
        auto *busyHolder = new QWidget(m_saveSlot);
        auto *busyLine = new QHBoxLayout(busyHolder);
        busyLine->setContentsMargins(0, 0, 0, 0);
        auto *busy = new BusyIndicator(18, 2, busyHolder);
        busy->setObjectName(u"add_coin_busy"_s);
        busyLine->addWidget(busy, 0, Qt::AlignCenter);
        m_saveSlot->addWidget(busyHolder);
        // The fixed size keeps the button row from moving when the pages change.
        m_saveSlot->setFixedSize(saveButton->sizeHint());
        buttons->addWidget(m_saveSlot);
    }
    layout->addLayout(buttons);
}

void AddCoinDialog::setSymbol(const QString &text)
{
    // Equal text is left alone, which keeps the cursor in place. Setting it does not emit
    // textEdited, so a chosen suggestion starts no new search, and m_symbol has to be set below.
    if (m_field && m_field->text() != text)
        m_field->setText(text);
    m_symbol = text;
}

void AddCoinDialog::setBusy(bool busy)
{
    m_busy = busy;
    // There is no slot when the dialog was built without Save.
    if (m_saveSlot)
        m_saveSlot->setCurrentIndex(busy ? 1 : 0);
}

QCoro::Task<> AddCoinDialog::save()
{
    QPointer self(this);
    // The busy flag stops a second add from Enter or a click while the first is running; blank
    // text is ignored.
    if (m_busy || m_symbol.trimmed().isEmpty())
        co_return;
    // The controller outlives the dialog; the add goes on when the dialog is closed.
    QPointer<AddCoinController> controller(&m_controller);
    setBusy(true);
    // Both calls take the symbol by value, so the add keeps its own copy after the dialog is gone.
    QCoro::Task<bool> adding = m_custom ? controller->submitNewCoin(m_symbol) : controller->saveCatalogCoin(m_symbol);
    // The result is not needed here: the controller reports success and failure through its
    // signals.
    co_await std::move(adding);
    if (self)
        setBusy(false);
}

QCoro::Task<> AddCoinDialog::refreshSuggestions(QString text)
{
    QPointer self(this);
    QPointer<AddCoinController> controller(&m_controller);
    QCoro::Task<QStringList> suggesting = controller->suggestCoinSymbols(text);
    const QStringList symbols = co_await std::move(suggesting);
    // An answer for "BT" is dropped once the field says "BTC", so late results do not replace
    // newer ones.
    if (!self || text != m_symbol)
        co_return;
    // An empty answer is stored too, which clears the suggestions of the earlier text.
    m_suggestions->setStringList(symbols);
    // The popup opens only while the user is still in the field.
    if (!symbols.isEmpty() && m_field->hasFocus())
        m_completer->complete();
}

} // namespace vantorel
