/*
 * Lets a permitted user edit a price and an open-interest percentage for each timeframe, with one
 * card a row of the controller's answer. The constructor builds the fixed frame, connects the
 * controller and starts the load. answerApplied rebuilds the cards and refills the fields, while
 * changed only switches pages and locks or unlocks controls. A submit checks the fields or takes
 * the defaults, then gives the list to the controller, whose answer returns by the same path. The
 * input fields are kept by timeframe and moved between cards, so they survive each rebuild.
 */
#include "admin/registry/price_oi_thresholds_screen.h"

#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "admin/registry/price_oi_threshold_values.h"
#include "admin/registry/price_oi_thresholds_controller.h"
#include "admin/registry/registry_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/form_field.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Plain text keeps received strings such as timeframe names from being read as markup. The role is
// a dynamic property and is set only when one is given.
QLabel *textLine(const QString &text, QWidget *parent, const char *role = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    return label;
}

// Keeps the leading part of what was typed that reads as a threshold.
void filterTyping(QLineEdit *input)
{
    // textEdited fires for the user's edits but not for setText(), so the correction below does
    // not call itself again. For the same reason a "-" that applyAnswer() puts in for an
    // unreadable value is not filtered away.
    QObject::connect(input, &QLineEdit::textEdited, input, [input](const QString &text) {
        const QString kept = filterThresholdInput(text);
        // Text that is already fine is not set again, since setText() would move the cursor to the
        // end and drop the undo history.
        if (kept == text)
            return;
        // The cursor stays where the user was, but within the shortened text: typing "a" after
        // "12" puts it at 3, the kept "12" has two characters, so it ends at 2.
        const int cursor = std::min<int>(input->cursorPosition(), int(kept.size()));
        input->setText(kept);
        input->setCursorPosition(cursor);
    });
}
} // namespace

// Widgets and controller are owned through the Qt parent tree, not by this struct. The frame is
// made once; only the cards widget is deleted and made again for each answer, and it is null until
// the first one.
struct PriceOiThresholdsScreen::Parts
{
    PriceOiThresholdsController *controller = nullptr;
    QStackedWidget *pages = nullptr;
    QWidget *progress = nullptr;
    QScrollArea *scroll = nullptr;
    QLabel *readOnly = nullptr;
    QVBoxLayout *cardsColumn = nullptr;
    QWidget *cards = nullptr;
    QWidget *buttons = nullptr;
    QPushButton *save = nullptr;
    QPushButton *reset = nullptr;
    // One pair a timeframe for the screen's life: a card rebuilt for a new answer takes them back.
    QHash<QString, std::pair<FormField *, FormField *>> fields;
    // Hidden parent for the fields while no card holds them, so that deleting the cards does not
    // delete the fields.
    QWidget *fieldKeeper = nullptr;
};

PriceOiThresholdsScreen::PriceOiThresholdsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    setObjectName(u"price_oi_thresholds_screen"_s);
    const AppLocalizations &l = AppLocalizations::current();
    d->controller = new PriceOiThresholdsController(services.session, this);
    d->controller->setFailureSink([this](const std::exception &error) {
        showErrorSnack(this, errorWord(AppLocalizations::current()), error);
    });
    // Runs only after a save was answered, so a plain load gives no message.
    d->controller->setSavedSink([] { Messenger::tellCurrent(registryText::thresholdsSaved(AppLocalizations::current())); });
    d->fieldKeeper = new QWidget(this);
    d->fieldKeeper->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleBar = new ScreenTitleBar(this, this);
    titleBar->setTitle(registryText::thresholdsTitle(l));
    layout->addWidget(titleBar);
    d->pages = new QStackedWidget(this);
    d->progress = new QWidget(d->pages);
    d->progress->setObjectName(u"price-oi-thresholds-progress"_s);
    auto *centre = new QVBoxLayout(d->progress);
    centre->addWidget(new BusyIndicator(36, 3, d->progress), 0, Qt::AlignCenter);
    d->pages->addWidget(d->progress);

    d->scroll = new QScrollArea(d->pages);
    d->scroll->setObjectName(u"price-oi-thresholds-form"_s);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->scroll->setWidgetResizable(true);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(d->scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(textLine(registryText::thresholdsHeading(l), content, "title"));
    column->addWidget(textLine(registryText::thresholdsExplanation(l), content));
    d->readOnly = textLine(registryText::thresholdsReadOnly(l), content, "error");
    d->readOnly->setObjectName(u"price-oi-thresholds-read-only"_s);
    column->addWidget(d->readOnly);
    // This layout stays in place between the read-only note and the buttons, which lets each new
    // cards widget land in the same position.
    d->cardsColumn = new QVBoxLayout;
    d->cardsColumn->setSpacing(10);
    column->addLayout(d->cardsColumn);
    d->buttons = new QWidget(content);
    auto *buttonRow = new WrapRowLayout(d->buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    d->save = new QPushButton(registryText::save(l), d->buttons);
    d->save->setObjectName(u"price-oi-thresholds-save"_s);
    d->save->setProperty("role", u"primary"_s);
    connect(d->save, &QPushButton::clicked, this, [this] { submitPriceOiThresholds(false); });
    d->reset = new QPushButton(registryText::resetToDefaults(l), d->buttons);
    d->reset->setObjectName(u"price-oi-thresholds-reset"_s);
    // Reset goes through the same submit as Save and differs only in where the values come from.
    connect(d->reset, &QPushButton::clicked, this, [this] { submitPriceOiThresholds(true); });
    buttonRow->addWidget(d->save);
    buttonRow->addWidget(d->reset);
    column->addWidget(d->buttons);
    column->addStretch(1);
    d->scroll->setWidget(content);
    d->pages->addWidget(d->scroll);
    layout->addWidget(d->pages, 1);

    // The connections come before the load because it emits changed() before its first wait, and
    // the screen must hear that.
    connect(d->controller, &PriceOiThresholdsController::answerApplied, this, &PriceOiThresholdsScreen::applyAnswer);
    connect(d->controller, &PriceOiThresholdsController::changed, this, &PriceOiThresholdsScreen::render);
    // With no answer yet the controller reports loading and no right to edit, so this shows the
    // progress page and hides the buttons.
    render();
    d->controller->loadPriceOiThresholds();
}

PriceOiThresholdsScreen::~PriceOiThresholdsScreen() = default;

PriceOiThresholdsController &PriceOiThresholdsScreen::controller() const
{
    return *d->controller;
}

// Gives null for a timeframe that no answer has contained, because the hash then returns a pair of
// null pointers. The other accessor does the same.
FormField *PriceOiThresholdsScreen::priceField(const QString &timeframe) const
{
    return d->fields.value(timeframe).first;
}

FormField *PriceOiThresholdsScreen::oiField(const QString &timeframe) const
{
    return d->fields.value(timeframe).second;
}

// Rebuilds the cards from the controller's current answer, after a load and after a save alike.
// Typed text is overwritten by the answer's values, so after a reset the fields show what the
// answer holds.
void PriceOiThresholdsScreen::applyAnswer()
{
    const AppLocalizations &l = AppLocalizations::current();
    const QJsonObject answer = d->controller->answer().value_or(QJsonObject());
    // The fields outlive the cards: park them before the old cards go.
    for (auto &[price, oi] : d->fields) {
        price->setParent(d->fieldKeeper);
        oi->setParent(d->fieldKeeper);
    }
    // Deleting the widget also takes it out of its layout. On the first answer the pointer is null
    // and this does nothing.
    delete d->cards;
    d->cards = new QWidget(d->scroll->widget());
    auto *cardsColumn = new QVBoxLayout(d->cards);
    cardsColumn->setContentsMargins(0, 0, 0, 0);
    cardsColumn->setSpacing(10);
    const QColor primary = appliedTheme().primary;
    for (const QJsonObject &row : thresholdRowsOf(answer)) {
        const QString timeframe = jsonTextForm(row.value(u"timeframe"_s)).value_or(QString());
        // The hash adds a null pair for a new timeframe, which the next check fills. The reference
        // stays valid because nothing else is inserted during the pass. Rows that repeat a
        // timeframe share one pair, which ends up in the later card.
        auto &pair = d->fields[timeframe];
        if (!pair.first) {
            const QString key = u"price-oi-threshold-"_s + timeframe;
            pair.first = new FormField(key + u"-price"_s, FormField::Line, d->fieldKeeper);
            pair.second = new FormField(key + u"-oi"_s, FormField::Line, d->fieldKeeper);
            // Set up only when the pair is created; doing it for every answer would connect the
            // typing filter again and again.
            for (FormField *field : {pair.first, pair.second}) {
                auto *input = static_cast<QLineEdit *>(field->input());
                input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                filterTyping(input);
            }
        }
        pair.first->setCaption(registryText::pricePct(l));
        pair.second->setCaption(registryText::oiPct(l));
        pair.first->setText(formatThresholdPct(row.value(u"price_threshold_pct"_s)));
        pair.second->setText(formatThresholdPct(row.value(u"oi_threshold_pct"_s)));
        // Errors belong to the text that was just replaced, so they are cleared with it.
        pair.first->setError(std::nullopt);
        pair.second->setError(std::nullopt);

        auto *card = new QFrame(d->cards);
        card->setObjectName(u"price-oi-threshold-card-"_s + timeframe);
        card->setProperty("role", u"card"_s);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(14, 12, 14, 12);
        cardColumn->setSpacing(8);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        titleRow->addWidget(textLine(timeframe, card, "title"));
        // The chip needs the JSON value true; a missing member or any other type leaves it out.
        if (row.value(u"customised"_s) == QJsonValue(true)) {
            auto *changed = new AppChip(registryText::changed(l), primary, card);
            changed->setObjectName(u"price-oi-threshold-"_s + timeframe + u"-changed"_s);
            changed->setChipSize(AppChipSize::Regular);
            changed->setTinted(true);
            titleRow->addWidget(changed);
        }
        titleRow->addStretch(1);
        cardColumn->addLayout(titleRow);
        auto *fieldRow = new QHBoxLayout;
        fieldRow->setSpacing(12);
        // Takes the fields out of the hidden keeper; from here the card owns them until the next
        // answer parks them again.
        pair.first->setParent(card);
        pair.second->setParent(card);
        fieldRow->addWidget(pair.first, 1);
        fieldRow->addWidget(pair.second, 1);
        cardColumn->addLayout(fieldRow);
        cardColumn->addWidget(textLine(registryText::defaultsLine(l, formatThresholdPct(row.value(u"default_price_threshold_pct"_s)),
                                                                  formatThresholdPct(row.value(u"default_oi_threshold_pct"_s))),
                                       card));
        const QJsonObject guidance = row.value(u"guidance"_s).toObject();
        // A missing guidance object, a missing count or one that is no number reads as 0, so the
        // statistics line appears only when there are samples behind it.
        if (guidance.value(u"samples"_s).toDouble(0) > 0) {
            QLabel *stats = textLine(registryText::guidanceLine(l, formatThresholdPct(guidance.value(u"price_median_pct"_s)),
                                                                formatThresholdPct(guidance.value(u"price_p80_pct"_s)),
                                                                formatThresholdPct(guidance.value(u"oi_median_pct"_s)),
                                                                formatThresholdPct(guidance.value(u"oi_p80_pct"_s))),
                                     card, "muted");
            stats->setObjectName(u"price-oi-threshold-"_s + timeframe + u"-guidance"_s);
            cardColumn->addWidget(stats);
        }
        cardsColumn->addWidget(card);
    }
    d->cardsColumn->addWidget(d->cards);
    // New fields and cards have not yet been given the locked or unlocked state, so it is applied
    // at once.
    render();
}

// Brings the fixed frame and the existing fields in line with the controller's flags, without
// touching texts or cards, so it can run at any time without losing what was typed.
void PriceOiThresholdsScreen::render()
{
    const PriceOiThresholdsController &state = *d->controller;
    // The cast gives both branches the same pointer type, as the conditional needs.
    d->pages->setCurrentWidget(state.isLoading() ? d->progress : static_cast<QWidget *>(d->scroll));
    const bool editable = state.canEdit();
    d->readOnly->setVisible(!editable);
    d->buttons->setVisible(editable);
    // Both buttons are off during a save, so a second submit cannot be clicked before the first is
    // answered.
    d->save->setEnabled(!state.isSaving());
    d->reset->setEnabled(!state.isSaving());
    for (const auto &[price, oi] : std::as_const(d->fields)) {
        // The inputs are locked during a save because its answer will overwrite their text.
        price->input()->setEnabled(editable && !state.isSaving());
        oi->input()->setEnabled(editable && !state.isSaving());
    }
}

// Sends one entry for each row of the current answer, in the answer's order. A reset ignores the
// fields and skips their check, so invalid typed text does not stop it.
void PriceOiThresholdsScreen::submitPriceOiThresholds(bool reset)
{
    const std::optional<QJsonObject> &answer = d->controller->answer();
    if (!answer)
        return;
    const QList<QJsonObject> rows = thresholdRowsOf(*answer);
    if (!reset) {
        const ThresholdBounds bounds = thresholdBoundsOf(*answer);
        const AppLocalizations &l = AppLocalizations::current();
        bool valid = true;
        for (const QJsonObject &row : rows) {
            // A pair exists for every row, since applyAnswer() ran on this same answer as soon as
            // the controller stored it.
            const auto pair = d->fields.value(jsonTextForm(row.value(u"timeframe"_s)).value_or(QString()));
            for (FormField *field : {pair.first, pair.second}) {
                const std::optional<QString> error = thresholdRangeError(field->text(), bounds, l);
                // Each field gets its own result before the total is decided, so all wrong fields
                // show their message at once, and a corrected one loses it.
                field->setError(error);
                valid = valid && !error;
            }
        }
        if (!valid)
            return;
    }
    QJsonArray list;
    if (reset) {
        list = defaultThresholds(*answer);
    } else {
        for (const QJsonObject &row : rows) {
            const auto pair = d->fields.value(jsonTextForm(row.value(u"timeframe"_s)).value_or(QString()));
            // The timeframe goes back exactly as received. The texts passed the range check above,
            // so the conversions need no test of their own: "0.30" is sent as the number 0.3.
            list.append(QJsonObject{{u"timeframe"_s, row.value(u"timeframe"_s)},
                                    {u"price_threshold_pct"_s, pair.first->text().trimmed().toDouble()},
                                    {u"oi_threshold_pct"_s, pair.second->text().trimmed().toDouble()}});
        }
    }
    // The controller does the rest: its flag locks the controls, and a good answer refills the
    // cards through applyAnswer(). After a failure the typed texts stay for another try.
    d->controller->savePriceOiThresholds(std::move(list));
}

} // namespace vantorel
