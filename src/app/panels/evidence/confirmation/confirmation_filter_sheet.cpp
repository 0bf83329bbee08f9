/*
 * Builds a modal dialog that edits a filter's status, symbol, minimum and sort on a private copy,
 * so the caller sees a change only on acceptance. Each user choice writes one value into
 * m_pending, and show() carries m_pending back into the widgets. Clearing resets that same copy
 * and leaves the dialog open. On acceptance the copy goes to the apply callback; on dismissal it
 * is simply dropped.
 */
#include "panels/evidence/confirmation/confirmation_filter_sheet.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/widgets/modal_dialog.h"
#include "panels/evidence/confirmation/confirmation_controls.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/confirmation/confirmation_texts.h"
#include "foundation/widgets/wrap_row_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kKey = u"market-confirmation-filter-sheet"_s;
// A status's position here is also its chip's id in the button group, so CONFLICTED is id 4. The
// constructor and show() both map through this list, so reordering it moves the chips but keeps
// the mapping intact.
const QStringList kStatuses{u"ALL"_s,        u"CONFIRMED"_s, u"DEVELOPING"_s, u"WATCH"_s,
                            u"CONFLICTED"_s, u"MIXED"_s,     u"STALE"_s};

// The tooltip text doubles as the accessible name. The key may be empty when the caller names the
// box later, as the symbol box does.
QComboBox *field(const QString &key, const QString &tooltip, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(key);
    box->setToolTip(tooltip);
    box->setAccessibleName(tooltip);
    return box;
}

// Every field gets its name beside it, the same width for all so the boxes line up.
void addLabelledField(QVBoxLayout *column, const QString &name, QComboBox *box, QWidget *parent)
{
    auto *row = new QHBoxLayout();
    auto *label = new QLabel(name, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(150);
    label->setBuddy(box);
    row->addWidget(label);
    // Width follows a minimum of eight characters instead of the longest entry, so a long symbol
    // cannot push the sheet wider. The stretch of 1 below gives the box the rest of the row.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    row->addWidget(box, 1);
    column->addLayout(row);
}
// QScrollArea keeps the body's first size hint, taken before the style sheet grew the chips;
// this one asks again each time so the sheet opens showing the whole body when it fits.
class SheetScroll final : public QScrollArea
{
public:
    static constexpr int kMostHeight = 440;
    static constexpr int kUsualWidth = 460;

    QSize sizeHint() const override
    {
        // Keeps the base width and replaces only the height. A body 300 high with no frame gives
        // 300, while one 600 high is capped at 440 and scrolls.
        QSize hint = QScrollArea::sizeHint();
        if (QWidget *body = widget()) {
            // The dialog's width is not known yet when it asks; a width a little under the usual one
            // never wraps fewer chips than the real one.
            const int width = isVisible() ? viewport()->width()
                                                                : std::min(body->sizeHint().width(), kUsualWidth);
            // Wrapping chips make the height depend on the width, so the plain size hint is used
            // only when the body has no such dependency.
            const int height = body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
            hint.setHeight(std::min(height + 2 * frameWidth(), kMostHeight));
        }
        return hint;
    }
};
} // namespace

// The listed symbols are read once to fill the box; later changes to the caller's list do not
// reach an open sheet.
ConfirmationSheetBody::ConfirmationSheetBody(const PendingConfirmationFilter &start, const QStringList &listedSymbols,
                                             QWidget *parent)
    : QWidget(parent)
    , m_pending(start)
    , m_statuses(new QButtonGroup(this))
{
    setObjectName(kKey + u"-body"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(12);
    auto *chips = new QWidget(this);
    auto *flow = new WrapRowLayout(chips, 6, 6);
    m_statuses->setExclusive(true);
    for (int i = 0; i < kStatuses.size(); ++i) {
        auto *chip = new QPushButton(confirmationText::statusLabel(kStatuses[i]), chips);
        chip->setObjectName(u"market-confirmation-sheet-status:"_s + kStatuses[i]);
        chip->setCheckable(true);
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused chip
        // would then take the Enter key.
        chip->setAutoDefault(false);
        chip->setProperty("role", u"chip"_s);
        m_statuses->addButton(chip, i);
        flow->addWidget(chip);
    }
    // idClicked comes from user clicks and not from setChecked(), so the show() call inside cannot
    // trigger this handler again. An id outside the list falls back to ALL.
    connect(m_statuses, &QButtonGroup::idClicked, this, [this](int id) {
        m_pending.status = kStatuses.value(id, u"ALL"_s);
        show(m_pending);
    });
    column->addWidget(chips);

    // No key is given because show() names this box after the pending symbol.
    m_symbol = field(QString(), confirmationText::symbol(), this);
    m_symbol->addItem(confirmationText::all(), u"ALL"_s);
    for (const QString &symbol : listedSymbols)
        m_symbol->addItem(displaySymbol(symbol), symbol);
    addLabelledField(column, confirmationText::symbol(), m_symbol, this);
    // activated is sent only for a user's choice, so filling the box from code never marks the
    // symbol as touched. Picking an entry marks it even if it is the one already selected.
    connect(m_symbol, &QComboBox::activated, this, [this](int index) {
        m_pending.symbol = m_symbol->itemData(index).toString();
        m_pending.symbolTouched = true;
        show(m_pending);
    });

    m_minimum = field(u"market-confirmation-sheet-min"_s, confirmationText::minimumConfirmations(), this);
    for (const int value : {0, 3, 4, 5, 6, 8})
        m_minimum->addItem(confirmationText::minimumLabel(value), value);
    // Nothing else in the sheet depends on the minimum, so the copy is updated without a show().
    connect(m_minimum, &QComboBox::activated, this, [this](int index) {
        m_pending.minConfirmations = m_minimum->itemData(index).toInt();
    });
    addLabelledField(column, confirmationText::minimumConfirmations(), m_minimum, this);
    m_sort = field(u"market-confirmation-sheet-sort"_s, confirmationText::sortSummary(), this);
    // The sort is stored as an int so that show() can find it again with the same conversion.
    for (const MarketConfirmationSort sort :
         {MarketConfirmationSort::strongest, MarketConfirmationSort::newest, MarketConfirmationSort::symbol})
        m_sort->addItem(confirmationSortLabel(sort), int(sort));
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        m_pending.sort = MarketConfirmationSort(m_sort->itemData(index).toInt());
    });
    addLabelledField(column, confirmationText::sortSummary(), m_sort, this);
    // Runs last because it needs all chips and entries in place. It selects the starting values
    // without altering the working copy.
    show(m_pending);
}

// Moves a filter into the widgets and leaves m_pending alone. A value with no matching entry shows
// as no selection, not as a substitute.
void ConfirmationSheetBody::show(const PendingConfirmationFilter &pending)
{
    if (QAbstractButton *chip = m_statuses->button(int(kStatuses.indexOf(pending.status))))
        chip->setChecked(true);
    else if (QAbstractButton *checked = m_statuses->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the moment it takes to show an unknown status with no chip selected.
        m_statuses->setExclusive(false);
        checked->setChecked(false);
        m_statuses->setExclusive(true);
    }
    m_symbol->setObjectName(u"market-confirmation-symbol:"_s + pending.symbol);
    int symbolIndex = m_symbol->findData(pending.symbol);
    // An exact match is tried first; then sameSymbol() accepts another form of the same symbol. If
    // several entries match, the last one wins, and with none the index stays -1 and the box is
    // blank.
    if (symbolIndex < 0) {
        for (int i = 0; i < m_symbol->count(); ++i) {
            if (sameSymbol(m_symbol->itemData(i).toString(), pending.symbol))
                symbolIndex = i;
        }
    }
    m_symbol->setCurrentIndex(symbolIndex);
    // A minimum outside the offered 0, 3, 4, 5, 6 and 8 gives index -1. The box is then blank, but
    // the pending value stays until the user picks another.
    m_minimum->setCurrentIndex(m_minimum->findData(pending.minConfirmations));
    m_sort->setCurrentIndex(m_sort->findData(int(pending.sort)));
}

void ConfirmationSheetBody::clear()
{
    // Marks the symbol as touched, so this ALL counts as a deliberate choice just like one picked
    // in the box.
    m_pending = {.status = u"ALL"_s, .symbol = u"ALL"_s, .symbolTouched = true, .minConfirmations = 3,
                 .sort = MarketConfirmationSort::symbol};
    show(m_pending);
}

QDialog *buildConfirmationFilterSheet(const PendingConfirmationFilter &start, const QStringList &listedSymbols,
                                      std::function<void(const PendingConfirmationFilter &)> apply)
{
    auto *body = new ConfirmationSheetBody(start, listedSymbols);
    auto *scroll = new SheetScroll();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the body here, which is why the body was created without
    // a parent.
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which switches the body's background filling on.
    body->setAutoFillBackground(false);
    QDialog *dialog = buildModalDialog({.key = kKey,
                                        .title = confirmationText::filterAndSort(),
                                        .body = scroll,
                                        .mainAction = confirmationText::apply(),
                                        .dismissAction = confirmationText::cancel()});
    auto *buttons = dialog->findChild<QDialogButtonBox *>(kKey + u"_buttons"_s);
    auto *clear = new QPushButton(confirmationText::clearFilters());
    clear->setObjectName(kKey + u"_clear"_s);
    clear->setProperty("role", u"text"_s);
    clear->setAutoDefault(false);
    // The reset role neither accepts nor rejects the dialog, so the user can clear and then still
    // apply or cancel.
    if (buttons)
        buttons->addButton(clear, QDialogButtonBox::ResetRole);
    QObject::connect(clear, &QPushButton::clicked, body, &ConfirmationSheetBody::clear);
    // The copy is read at the moment of acceptance, so it includes every edit up to then. With the
    // body as context, the connection ends when the body is destroyed.
    QObject::connect(dialog, &QDialog::accepted, body, [body, apply = std::move(apply)] {
        if (apply)
            apply(body->pending());
    });
    return dialog;
}

} // namespace vantorel
