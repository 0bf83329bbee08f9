/*
 * Builds the two dialogs of the shadow-books panel: the details of one book and the choice of the
 * live book. The card functions return parentless widgets made from the state of the moment, and
 * the open functions put them in a holder, frame that in a scrolling modal dialog and show it
 * through the Navigator. The details card stays as built, but the live-book card is replaced at
 * every controller revision. Clicks therefore go to the controller, which holds the pending choice
 * and busy flag, and return as a redraw. A switch is sent only after a second, confirming dialog.
 */
#include "panels/macd/shadow/shadow_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/modal_dialog.h"
#include "l10n/app_localizations.h"
#include "panels/macd/shadow/shadow_book_label.h"
#include "panels/macd/shadow/shadow_books_controller.h"
#include "panels/macd/shadow/shadow_formats.h"
#include "panels/macd/shadow/shadow_table_delegate.h"
#include "panels/macd/shadow/shadow_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kDialogWidth = 560;

// Plain text is forced because QLabel would otherwise guess the format and could render markup
// found in a book's data. The muted colour is read from the theme now and does not follow a later
// theme change.
QLabel *plain(const QString &text, QWidget *parent, bool muted = false, bool wrap = true)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    if (muted)
        label->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().onSurfaceVariant.name()));
    return label;
}

// A painted pill, so that a badge is one small widget rather than a styled frame.
class BadgeLabel final : public QWidget
{
public:
    BadgeLabel(QString text, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_color(std::move(color))
    {
        // Measured once from the text and the font at construction; a font set afterwards would
        // not resize the pill. The accessible name is needed because painted text is invisible to
        // assistive tools.
        setFixedSize(shadowBadgeSize(font(), m_text));
        setAccessibleName(m_text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintShadowBadge(painter, rect(), m_text, m_color);
    }

private:
    QString m_text;
    QColor m_color;
};

QWidget *stat(const QString &label, const QString &value, const std::optional<QColor> &color, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    auto *text = new QLabel(parent);
    text->setTextFormat(Qt::RichText);
    const QString valueColor = (color ? *color : theme.onSurface).name();
    // The label is rich text, so both strings are escaped: a value such as "<1" would otherwise be
    // read as a tag. All four arguments go into one arg() call, which replaces the markers in a
    // single pass, so a percent sign inside a value is not taken for a marker.
    text->setText(u"<span style=\"color:%1\">%2</span> <b style=\"color:%3\">%4</b>"_s.arg(
        theme.onSurfaceVariant.name(), label.toHtmlEscaped(), valueColor, value.toHtmlEscaped()));
    return text;
}

// Asks, then sends; a free coroutine, so that it outlives the dialog's buttons.
QCoro::Task<> applyLiveBookChoice(QPointer<ShadowBooksController> owner, std::optional<QString> key, QString label)
{
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ModalDialog confirmation{.key = u"macd-live-book-confirm"_s,
                             .title = shadowText::switchTitle(),
                             .body = plain(shadowText::switchText(label), nullptr),
                             .mainAction = shadowText::confirm(),
                             .dismissAction = shadowText::cancel()};
    // The parameters are copies and owner is a QPointer, because the card that started this may be
    // redrawn, or the controller destroyed, while the question is open.
    const int answer = co_await showModalDialog(std::move(confirmation));
    if (answer != QDialog::Accepted || !owner)
        co_return;
    // An empty key asks for the default book; label served only the question.
    co_await owner->switchLiveBook(std::move(key));
}

QDialog *frameDialog(const QString &key, const QString &title, QWidget *content)
{
    auto *scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With no sideways scrolling, content has to fit the width: the scroll area resizes it and
    // wrapping labels grow downwards instead.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(kDialogWidth);
    // The scroll area takes ownership of content here, so the caller must not delete it.
    scroll->setWidget(content);
    return buildModalDialog({.key = key, .title = title, .body = scroll, .mainAction = shadowText::close()});
}
} // namespace

// Returns a card without a parent; the caller has to place it in a layout or own it. dialog is
// what a click on the title closes, and null is allowed.
QWidget *shadowBookDetails(ShadowBooksController &controller, const QJsonObject &book, QDialog *dialog)
{
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    // Also goes into the object names, which makes the widgets of different books distinguishable.
    const QString key = book.value(u"book_key"_s).toString();
    auto *card = new QWidget();
    card->setObjectName(u"macd-shadow-book-"_s + key);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *header = new QWidget(card);
    auto *flow = new CenteredFlowLayout(header, 6, 6);
    flow->setRowsCentred(false);
    auto *link = new QPushButton(shadowBookLabelFromFields(book, l), header);
    link->setObjectName(u"macd-shadow-book-link-"_s + key);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(shadowText::showBookTrades());
    link->setStyleSheet(u"QPushButton { color: %1; font-weight: 600; text-align: left; border: none; }"_s.arg(
        theme.primary.name()));
    // The click can come long after this function has returned, so the lambda holds guarded
    // pointers and its own copy of the key rather than the references passed in.
    QPointer<ShadowBooksController> owner(&controller);
    QPointer<QDialog> shown(dialog);
    // The dialog is closed first, so the switch to the trades view happens with the details out of
    // the way.
    QObject::connect(link, &QPushButton::clicked, link, [owner, shown, key] {
        if (shown)
            shown->reject();
        if (owner)
            owner->showBookTrades(key);
    });
    flow->addWidget(link);
    // Comparing with true also covers missing and non-boolean fields: without is_control there is
    // no live badge, while without active the book counts as not running.
    if (book.value(u"is_control"_s) == true)
        flow->addWidget(new BadgeLabel(shadowText::live(), theme.primary, header));
    if (book.value(u"active"_s) != true)
        flow->addWidget(new BadgeLabel(shadowText::notRunning(), theme.outline, header));
    flow->addWidget(plain(shadowProfilesText(book), header, true, false));
    column->addWidget(header);

    auto *stats = new QWidget(card);
    auto *statFlow = new CenteredFlowLayout(stats, 14, 4);
    statFlow->setRowsCentred(false);
    // The numbers are column indexes of the books table, so texts and colours match its cells.
    // Renumbering the columns there means changing them here too. Only columns 6 to 8 ask for a
    // colour; when none comes back, stat() uses the normal text colour.
    statFlow->addWidget(stat(shadowText::trades(),
                             shadowBookCell(book, 2) + u" ("_s + shadowBookCell(book, 3) + shadowText::openSuffix() + u')',
                             std::nullopt, stats));
    statFlow->addWidget(stat(shadowText::winRate(), shadowBookCell(book, 5), std::nullopt, stats));
    statFlow->addWidget(stat(shadowText::netR(), shadowBookCell(book, 6), shadowBookColor(book, 6), stats));
    statFlow->addWidget(stat(shadowText::avgR(), shadowBookCell(book, 7), shadowBookColor(book, 7), stats));
    statFlow->addWidget(stat(shadowText::netRAfterCosts(), shadowBookCell(book, 8), shadowBookColor(book, 8), stats));
    statFlow->addWidget(stat(shadowText::lateness(), shadowBookCell(book, 9), std::nullopt, stats));
    column->addWidget(stats);

    // This line and the two after it are optional: a field that is missing, null or no object adds
    // no label, so the card has no empty rows.
    if (book.value(u"guard_split"_s).isObject()) {
        QLabel *guard = plain(guardSplitLine(book.value(u"guard_split"_s), l), card, true);
        guard->setObjectName(u"macd-shadow-guard-split-"_s + key);
        column->addWidget(guard);
    }
    if (book.value(u"funnel"_s).isObject()) {
        QLabel *funnel = plain(triggerFunnelLine(book.value(u"funnel"_s), l), card, true);
        funnel->setObjectName(u"macd-shadow-funnel-"_s + key);
        column->addWidget(funnel);
    }
    if (book.value(u"versus_control"_s).isObject()) {
        QLabel *versus = plain(shadowText::versusControl() + u": "_s + sharedMovesLine(book.value(u"versus_control"_s), l),
                               card, true);
        versus->setObjectName(u"macd-shadow-versus-control-"_s + key);
        column->addWidget(versus);
    }
    column->addStretch(1);
    return card;
}

void openShadowBookDetails(ShadowBooksController &controller, const QJsonObject &book)
{
    // Checked before any widget is created, as nothing would own the widgets if the function left
    // later.
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    auto *holder = new QWidget();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog must exist before the card, whose title link closes it. The holder is therefore
    // framed while still empty and filled on the next line.
    QDialog *dialog = frameDialog(u"macd-shadow-details-dialog"_s, shadowText::details(), holder);
    layout->addWidget(shadowBookDetails(controller, book, dialog));
    // Not awaited: the function returns while the dialog is open, and its result is not used.
    QCoro::Task<int> shown = navigator->showDialog(dialog);
}

// Builds the whole card anew from the controller, without a parent. It keeps no state of its own,
// so whatever must survive a redraw has to live in the controller.
QWidget *liveBookDialog(ShadowBooksController &controller)
{
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    // Kept from the last answer that came, so a reload whose live-book request failed leaves the
    // open dialog as it was.
    const QJsonObject answer = controller.lastLiveBook().value_or(QJsonObject());
    const bool admin = answer.value(u"source"_s) == u"admin"_s;
    const QJsonValue liveValue = answer.value(u"live_book_key"_s);
    // A key that is no string stays distinct from an empty one: liveBookLabel() receives no key at
    // all, and the comparison for the switch button treats it as different from every selection.
    const std::optional<QString> live = liveValue.isString() ? std::optional(liveValue.toString()) : std::nullopt;

    auto *card = new QFrame();
    card->setObjectName(u"macd-live-book-card"_s);
    // The tint is a quarter opaque, which is why the style sheet below gets the HexArgb form;
    // plain name() would drop the alpha.
    QColor tint = theme.primaryContainer;
    tint.setAlphaF(0.25);
    card->setStyleSheet(u"QFrame#macd-live-book-card { background: %1; border-radius: 12px; }"_s.arg(
        tint.name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto *title = new QWidget(card);
    auto *titleFlow = new CenteredFlowLayout(title, 8, 4);
    titleFlow->setRowsCentred(false);
    QLabel *heading = plain(shadowText::liveBook(), title, false, false);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    titleFlow->addWidget(heading);
    titleFlow->addWidget(new BadgeLabel(admin ? shadowText::setByAdministrator() : shadowText::defaultBadge(),
                                        admin ? theme.primary : theme.outline, title));
    column->addWidget(title);

    QLabel *name = plain(liveBookLabel(answer, live, l), card);
    name->setObjectName(u"macd-live-book-name"_s);
    name->setFont(bold);
    column->addWidget(name);
    column->addWidget(plain(shadowText::liveBookExplanation(), card, true));
    const QJsonValue by = answer.value(u"updated_by"_s);
    const QJsonValue at = answer.value(u"updated_at"_s);
    // Shown only when an administrator made the choice and both fields are strings, since the
    // sentence needs a name and a time.
    if (admin && by.isString() && at.isString()) {
        QLabel *changed = plain(shadowText::changedBy(by.toString(), liveBookTime(at.toString())), card, true);
        changed->setObjectName(u"macd-live-book-changed"_s);
        column->addWidget(changed);
    }

    auto *choice = new QComboBox(card);
    choice->setObjectName(u"macd-live-book-choice"_s);
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QStringList available;
    // Choices not marked available are left out altogether. The combo box shows the label and
    // carries the key as item data.
    for (const QJsonValue &entry : answer.value(u"choices"_s).toArray()) {
        if (!entry.isObject() || entry[u"available"_s] != true)
            continue;
        const QString key = entry[u"book_key"_s].toString();
        // Filled in step with the combo box, so a position in this list is also the combo index.
        // If A and C are available and B is not, C has index 1 in both.
        available.append(key);
        choice->addItem(liveBookLabel(answer, key, l), key);
    }
    const std::optional<QString> &pending = controller.pendingLiveBookChoice();
    // The unconfirmed choice comes first, then the book now live. A key that is no longer
    // available is passed over, so the selection always names an entry of the list or nothing.
    const QString selected = pending && available.contains(*pending) ? *pending
                             : live && available.contains(*live)      ? *live
                                                                      : QString();
    // Index -1 leaves the box without a selection instead of suggesting its first entry.
    choice->setCurrentIndex(selected.isEmpty() ? -1 : int(available.indexOf(selected)));
    choice->setEnabled(!controller.liveBookBusy());
    QPointer<ShadowBooksController> owner(&controller);
    // activated fires for the user's picks only, so setting the index in code does not loop. A
    // pick raises the revision, which redraws the card and replaces this very box.
    QObject::connect(choice, &QComboBox::activated, choice, [owner, choice](int index) {
        if (owner && index >= 0)
            owner->choosePendingLiveBook(choice->itemData(index).toString());
    });
    column->addWidget(choice);

    auto *buttons = new QWidget(card);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto *switchButton = new QPushButton(shadowText::switchBook(), buttons);
    switchButton->setObjectName(u"macd-live-book-switch"_s);
    switchButton->setProperty("role", u"filled"_s);
    // Enabled only when there is something to change. With A live and nothing pending, selected is
    // A and the button is off; picking C redraws the card with selected C and turns it on.
    switchButton->setEnabled(!controller.liveBookBusy() && !selected.isEmpty() && selected != live);
    // The answer and the selection are captured by value, so the question names and sends the book
    // this card showed, even if a reload has brought other data since.
    QObject::connect(switchButton, &QPushButton::clicked, switchButton, [owner, answer, selected] {
        QCoro::Task<> task = applyLiveBookChoice(owner, selected, liveBookLabel(answer, selected, AppLocalizations::current()));
    });
    row->addWidget(switchButton);
    // Offered only while an administrator's choice is in force. The default's key merely supplies
    // the name for the question; what is sent is no key.
    if (admin) {
        auto *useDefault = new QPushButton(shadowText::useDefault(), buttons);
        useDefault->setObjectName(u"macd-live-book-use-default"_s);
        useDefault->setFlat(true);
        useDefault->setEnabled(!controller.liveBookBusy());
        const QJsonValue defaultKey = answer.value(u"default_book_key"_s);
        const std::optional<QString> fallback =
            defaultKey.isString() ? std::optional(defaultKey.toString()) : std::nullopt;
        QObject::connect(useDefault, &QPushButton::clicked, useDefault, [owner, answer, fallback] {
            QCoro::Task<> task = applyLiveBookChoice(owner, std::nullopt, liveBookLabel(answer, fallback, AppLocalizations::current()));
        });
        row->addWidget(useDefault);
    }
    row->addStretch(1);
    column->addWidget(buttons);
    return card;
}

void openLiveBookDialog(ShadowBooksController &controller)
{
    Navigator *navigator = Navigator::current();
    // As in openShadowBookDetails(), leaving here happens before anything without an owner exists.
    if (!navigator)
        return;
    auto *holder = new QWidget();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first card is placed directly; the connection below handles the later ones. No dialog
    // pointer is needed, as no button in the card closes it.
    layout->addWidget(liveBookDialog(controller));
    QDialog *dialog = frameDialog(u"macd-live-book-dialog"_s, shadowText::liveBook(), holder);
    // Redrawn from the present state at every revision: busy flag, pending choice, new answer.
    QObject::connect(&controller, &ShadowBooksController::revisionChanged, holder, [holder, &controller] {
        // The holder is the connection's context object, so Qt drops the connection when the
        // dialog and its holder are destroyed.
        QLayout *box = holder->layout();
        while (QLayoutItem *item = box->takeAt(0)) {
            // The old card must not be deleted at once: the redraw can be running inside a signal
            // of its own combo box, which has to return first. takeAt() hands over the layout
            // item, so that one is deleted here directly.
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        box->addWidget(liveBookDialog(controller));
    });
    QCoro::Task<int> shown = navigator->showDialog(dialog);
}

} // namespace vantorel
