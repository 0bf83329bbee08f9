/*
 * Builds the scrollable page that shows how price moved after past market actions, from the
 * "outcomes" map of an analysis. setContent makes a whole new page on each call and picks one of
 * three forms: a no-data text, a card with a table for each action, or a title with one card per
 * time horizon. The card builders read their JSON through the tolerant helpers and take label,
 * tone and percent formats from the label functions, so a missing figure shows as a dash. No
 * analysis is kept between calls; a change of language, theme or data needs another setContent.
 */
#include "panels/evidence/price_oi/price_oi_outcomes_view.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "alerts/to_int_loose.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/evidence/price_oi/price_oi_labels.h"
#include "panels/evidence/price_oi/price_oi_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace t = priceOiTexts;

// The form with alpha first, which Qt style sheets accept, so a faded colour keeps its
// transparency.
QString hex(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

// Works on its own copy, so the caller's tone stays opaque. Green #4CAF50 at 0.06 comes out of
// hex() as "#0f4caf50".
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// A size of 0 keeps the inherited font size; a positive one is set in pixels. The parent owns the
// returned label.
QLabel *text(const QString &value, const QColor &colour, QWidget *parent, int weight = QFont::Normal, double size = 0)
{
    auto *l = new QLabel(value, parent);
    // Values from the answer can end up in these labels; plain text keeps Qt from reading them as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    // The page has no horizontal scroll bar, so long sentences have to wrap to stay readable.
    l->setWordWrap(true);
    QFont font = l->font();
    font.setWeight(QFont::Weight(weight));
    if (size > 0)
        font.setPixelSize(qRound(size));
    l->setFont(font);
    l->setStyleSheet(u"color: %1;"_s.arg(hex(colour)));
    return l;
}

// Expects the current action already upper-cased, as setContent passes it, because it is compared
// exactly with the entry's upper-cased code. Without a current action no card is marked.
QWidget *actionCard(const AppLocalizations &language, const QJsonObject &entry, const std::optional<QString> &current,
                    QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    const QString action = priceOiTextOrEmpty(entry.value(u"market_action"_s)).toUpper();
    const QColor tone = marketActionTone(action);
    const bool isCurrent = current && *current == action;
    auto *card = new QFrame(parent);
    // The action becomes part of the object name, which the style sheet below uses as its
    // selector, so name and selector must come from the same key.
    const QString key = u"price-oi-outcome-"_s + action;
    card->setObjectName(key);
    card->setProperty("current", isCurrent);
    // The selector names this one frame because QLabel is itself a QFrame: a bare QFrame rule
    // would draw the border and background around every label inside the card too. The current
    // action gets a thicker and stronger border.
    card->setStyleSheet(u"QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 8px; }"_s.arg(
        key, hex(faded(tone, 0.06)), isCurrent ? u"1.6"_s : u"1"_s, hex(faded(tone, isCurrent ? 0.85 : 0.45))));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto *head = new QHBoxLayout();
    head->setSpacing(8);
    auto *dot = new QLabel(card);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(u"background: %1; border-radius: 4px;"_s.arg(hex(tone)));
    head->addWidget(dot);
    // The stretch lets the label take the spare width, which pushes the current-state mark to the
    // right edge.
    head->addWidget(text(marketActionLabel(language, QJsonValue(action)), tone, card, QFont::Bold), 1);
    if (isCurrent) {
        QLabel *mark = text(t::currentState(language), tone, card);
        mark->setObjectName(key + u"-current"_s);
        head->addWidget(mark);
    }
    column->addLayout(head);
    // An action outside the four known codes has no condition, and the card then goes straight
    // from its head to the table.
    if (const std::optional<QString> condition = marketActionConditionText(language, QJsonValue(action))) {
        QLabel *line = text(*condition, tone, card);
        line->setObjectName(u"price-oi-condition-"_s + action);
        column->addWidget(line);
    }
    const double size = scaledFontSize(windowLayoutSize(parent), 11);
    auto *table = new QGridLayout();
    table->setHorizontalSpacing(8);
    table->setVerticalSpacing(4);
    // The order must match the cells built for each horizon below; the two lists are tied only by
    // their column index.
    const QStringList headings{t::after(language), t::samples(language), t::winRate(language),
                               t::averageReturn(language), t::favorable(language), t::adverse(language)};
    for (int c = 0; c < headings.size(); ++c) {
        QLabel *h = text(headings[c], theme.onSurfaceVariant, card, QFont::DemiBold, size);
        // Figures are right-aligned so they line up under their headings; only the horizon column
        // is left-aligned, here and in the rows.
        h->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        table->addWidget(h, 0, c);
        // The horizon column holds short labels such as "4h" and gets a slightly smaller share: 4
        // of 29 parts against 5 for each of the others.
        table->setColumnStretch(c, c == 0 ? 4 : 5);
    }
    // Row 0 holds the headings. An entry without horizons leaves a table of headings alone.
    int r = 1;
    for (const QJsonObject &horizon : priceOiMapList(entry.value(u"horizons"_s))) {
        // Only the average return is formatted as signed, with its direction mark; the other
        // percentages are plain, and missing ones show "-".
        const QStringList cells{outcomeHorizonLabel(toIntLoose(horizon.value(u"horizon_minutes"_s).toVariant())),
                                QString::number(toIntLoose(horizon.value(u"sample_count"_s).toVariant())),
                                formatOutcomePercent(horizon.value(u"win_rate_pct"_s)),
                                formatOutcomePercent(horizon.value(u"average_return_pct"_s), true),
                                formatOutcomePercent(horizon.value(u"average_favorable_pct"_s)),
                                formatOutcomePercent(horizon.value(u"average_adverse_pct"_s))};
        for (int c = 0; c < cells.size(); ++c) {
            QLabel *cell = text(cells[c], theme.onSurface, card, QFont::Normal, size);
            cell->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            table->addWidget(cell, r, c);
        }
        ++r;
    }
    column->addLayout(table);
    return card;
}

// One label over its value, for the cards of the horizon form. The parent's window size sets both
// the width and the font sizes.
QWidget *metricCell(const QString &label, const QString &value, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    const QSizeF screen = windowLayoutSize(parent);
    auto *cell = new QWidget(parent);
    // Equal widths make the cells line up in columns when the wrapping row breaks onto a second
    // line.
    cell->setFixedWidth(int(wideLayoutScale(screen, 132)));
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(text(label, theme.onSurfaceVariant, cell, QFont::Normal, scaledFontSize(screen, 10)));
    column->addWidget(text(value, theme.onSurface, cell, QFont::Bold, scaledFontSize(screen, 12)));
    return cell;
}

// Shows the same figures as one table row of actionCard, but as a card of its own with wrapping
// cells.
QWidget *horizonCard(const AppLocalizations &language, const QJsonObject &horizon, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    auto *card = new QFrame(parent);
    // All horizon cards share this name. That works because each one carries its own style sheet,
    // whose selector again keeps the border off the labels inside.
    card->setObjectName(u"price-oi-horizon-card"_s);
    card->setStyleSheet(u"QFrame#price-oi-horizon-card { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
        hex(theme.surfaceContainerLow), hex(theme.outlineVariant)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    auto *head = new QHBoxLayout();
    head->addWidget(text(outcomeHorizonLabel(toIntLoose(horizon.value(u"horizon_minutes"_s).toVariant())), theme.onSurface,
                         card, QFont::Bold),
                    1);
    head->addWidget(text(t::samples(language) + u": "_s
                             + QString::number(toIntLoose(horizon.value(u"sample_count"_s).toVariant())),
                         theme.onSurfaceVariant, card));
    column->addLayout(head);
    auto *cells = new QWidget(card);
    // The cells sit in a widget of their own so that the wrapping layout can reflow them apart
    // from the card's column.
    auto *wrap = new WrapRowLayout(cells, 16, 6);
    wrap->addWidget(metricCell(t::winRate(language), formatOutcomePercent(horizon.value(u"win_rate_pct"_s)), cells));
    wrap->addWidget(metricCell(t::averageReturn(language), formatOutcomePercent(horizon.value(u"average_return_pct"_s), true), cells));
    wrap->addWidget(metricCell(t::favorable(language), formatOutcomePercent(horizon.value(u"average_favorable_pct"_s)), cells));
    wrap->addWidget(metricCell(t::adverse(language), formatOutcomePercent(horizon.value(u"average_adverse_pct"_s)), cells));
    column->addWidget(cells);
    return card;
}
} // namespace

// The default of 14 covers only an absent or null field; a given 0 is passed on as it is.
qint64 outcomeLookbackDays(const QJsonObject &outcomes)
{
    const QJsonValue days = outcomes.value(u"lookback_days"_s);
    return days.isUndefined() || days.isNull() ? 14 : toIntLoose(days.toVariant());
}

PriceOiOutcomesView::PriceOiOutcomesView(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"price-oi-outcomes"_s);
    // The page follows the width of the viewport, which the wrapping labels need, as horizontal
    // scrolling is turned off below.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Replaces everything shown before. The page is filled first and handed over last, because
// QScrollArea expects the widget's layout to be in place when setWidget is called.
void PriceOiOutcomesView::setContent(const AppLocalizations &language, const QJsonObject &analysis)
{
    const ThemeTokens &theme = appliedTheme();
    auto *page = new QWidget();
    page->setObjectName(u"price-oi-outcomes-page"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(8);
    // An analysis without outcomes gives an empty map here, then two empty lists, and so ends in
    // the no-data text.
    const QJsonObject outcomes = priceOiMapOrEmpty(analysis.value(u"outcomes"_s));
    const QList<QJsonObject> byAction = priceOiMapList(outcomes.value(u"by_action"_s));
    const QList<QJsonObject> horizons = priceOiMapList(outcomes.value(u"horizons"_s));
    if (byAction.isEmpty() && horizons.isEmpty()) {
        column->addWidget(noDataText(language, page), 1);
        // The scroll area takes ownership of the page and deletes the one it held, so no pointer
        // to an earlier page or its labels may be kept.
        setWidget(page);
        return;
    }
    const double small = scaledFontSize(windowLayoutSize(this), 11);
    // The per-action list wins when both lists are filled; the top-level horizons are then not
    // shown.
    if (!byAction.isEmpty()) {
        // Stays none when the answer names no current action, so that no card is marked;
        // upper-casing it here is what makes the comparison in actionCard work.
        std::optional<QString> current = priceOiText(outcomes.value(u"current_market_action"_s));
        if (current)
            current = current->toUpper();
        QLabel *lookback = text(t::lookbackSentence(language, outcomeLookbackDays(outcomes)), theme.onSurface, page,
                                QFont::Normal, small);
        lookback->setObjectName(u"price-oi-outcomes-lookback"_s);
        column->addWidget(lookback);
        const QColor currentTone = current ? marketActionTone(*current) : priceOiTone::grey;
        // A null value stands in for a missing action and gives the neutral label, in step with
        // the grey chosen above.
        QLabel *state = text(t::currentState(language) + u": "_s
                                 + marketActionLabel(language, current ? QJsonValue(*current) : QJsonValue()),
                             currentTone, page, QFont::DemiBold);
        state->setObjectName(u"price-oi-outcomes-current"_s);
        column->addWidget(state);
        column->addWidget(text(t::disclaimer(language), theme.onSurfaceVariant, page));
        for (const QJsonObject &entry : byAction)
            column->addWidget(actionCard(language, entry, current, page));
    } else {
        // This form describes a single action, so its title, tone and condition line all come from
        // this one field.
        const QJsonValue action = outcomes.value(u"market_action"_s);
        const QColor tone = marketActionTone(priceOiTextOrEmpty(action));
        QLabel *title = text(marketActionLabel(language, action), tone, page, QFont::Bold);
        QFont big = title->font();
        // Scales the point size. A QFont that was given a pixel size reports -1 here, so the title
        // is created without a size.
        big.setPointSizeF(big.pointSizeF() * 1.25);
        title->setFont(big);
        title->setObjectName(u"price-oi-outcomes-title"_s);
        column->addWidget(title);
        if (const std::optional<QString> condition = marketActionConditionText(language, action))
            column->addWidget(text(*condition, tone, page));
        // Only a real JSON true counts; an absent field, the text "true" or the number 1 all leave
        // it false.
        const bool recent = outcomes.value(u"uses_recent_directional_event"_s) == QJsonValue(true);
        // The status is compared exactly as written, without the upper-casing used for codes; a
        // value that is not a string acts as no status.
        const QString status = outcomes.value(u"status"_s).isString() ? outcomes.value(u"status"_s).toString() : QString();
        if (recent || status == u"NEUTRAL" || status == u"INSUFFICIENT_HISTORY") {
            auto *notice = new QFrame(page);
            notice->setObjectName(u"price-oi-outcomes-notice"_s);
            notice->setStyleSheet(u"QFrame#price-oi-outcomes-notice { background: %1; border-radius: 6px; }"_s.arg(
                hex(theme.surfaceContainerHighest)));
            auto *row = new QVBoxLayout(notice);
            row->setContentsMargins(10, 8, 10, 8);
            // A recent event takes precedence over the status. After the condition above, the last
            // choice can only be INSUFFICIENT_HISTORY.
            QLabel *said = text(recent                  ? t::noticeRecent(language)
                                : status == u"NEUTRAL" ? t::noticeNeutral(language)
                                                        : t::noticeInsufficient(language),
                                theme.onSurface, notice);
            said->setObjectName(u"price-oi-outcomes-notice-text"_s);
            row->addWidget(said);
            column->addWidget(notice);
        }
        const QJsonValue reference = outcomes.value(u"reference_timestamp"_s);
        // The timestamp belongs to the recent directional event, so it is left out when that flag
        // is not set, even if the answer carries one.
        if (recent && !reference.isUndefined() && !reference.isNull())
            column->addWidget(text(t::directionalEvent(language) + priceOiTextOrEmpty(reference), theme.onSurfaceVariant,
                                   page, QFont::Normal, small));
        column->addWidget(text(t::disclaimer(language), theme.onSurfaceVariant, page));
        for (const QJsonObject &horizon : horizons)
            column->addWidget(horizonCard(language, horizon, page));
    }
    // Takes up the spare height so that the cards stay at the top with their natural size when the
    // page is shorter than the viewport.
    column->addStretch(1);
    setWidget(page);
}

} // namespace vantorel
