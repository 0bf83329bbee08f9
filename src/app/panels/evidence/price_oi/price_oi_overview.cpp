/*
 * Turns the newest price and open-interest reading into one scrolling page of chips and cards.
 * setContent drops the pointers to the old cards, builds a new page from the JSON with the small
 * builders of the anonymous namespace, hands it to the scroll area and ends in fitCards. fitCards
 * gives the cards fixed widths taken from the viewport, and resizeEvent runs it again when the
 * view changes size. Colours and texts are fixed while the page is built, so a new theme or
 * language shows up only after another setContent.
 */
#include "panels/evidence/price_oi/price_oi_overview.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "alerts/to_int_loose.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "l10n/column_value_labels.h"
#include "l10n/direction_labels.h"
#include "l10n/table_cell_labels.h"
#include "panels/evidence/confirmation/confirmation_icons.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/evidence/price_oi/price_oi_labels.h"
#include "panels/evidence/price_oi/price_oi_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace t = priceOiTexts;

// Writes #AARRGGBB, a form Qt style sheets read with the opacity first, so a colour thinned by
// faded() stays translucent in the sheet.
QString hex(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

// The colour comes in by value, so the caller's tone keeps its own opacity. `opacity` runs from 0
// to 1, the range setAlphaF accepts.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// Common base of the card texts. Plain text format makes Qt show markup in a value literally
// instead of rendering it, and word wrap lets long translations grow downwards inside the fixed
// card widths that fitCards sets.
QLabel *label(const QString &text, const QColor &colour, bool bold, QWidget *parent, int weight = -1)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont font = l->font();
    if (bold)
        font.setBold(true);
    // Applied after `bold`, so an explicit weight wins when both are given. The default of -1
    // leaves the weight as it is.
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    l->setFont(font);
    l->setStyleSheet(u"color: %1;"_s.arg(hex(colour)));
    return l;
}

AppChip *chip(const QString &text, const QColor &tone, AppChipSize size, QWidget *parent)
{
    auto *c = new AppChip(text, tone, parent);
    c->setChipSize(size);
    c->setTinted(true);
    c->setMaxWidth(280);
    return c;
}

// Counts go through toIntLoose, so a number that arrives in another JSON type is still read as a
// whole number by the same rules as elsewhere, and then printed without grouping.
QString countText(const QJsonValue &value)
{
    return QString::number(toIntLoose(value.toVariant()));
}

// A bias without any text reads as the neutral word, so a count such as "2/4" is never left with
// nothing behind it; other values are translated by directionLabel.
QString neutralDirection(const AppLocalizations &language, const QJsonValue &bias)
{
    return priceOiTextOrEmpty(bias).isEmpty() ? t::neutral(language) : directionLabel(language, bias.toVariant());
}

// Three steps: no text gives "-", a name known to the macd_states column table gives its
// translation, and an unknown name is shown as it arrived.
QString presetName(const AppLocalizations &language, const QJsonValue &preset)
{
    const std::optional<QString> text = priceOiText(preset);
    if (!text)
        return u"-"_s;
    return localizeTableCell(language, u"macd_states"_s, u"preset_name"_s, preset.toVariant()).value_or(*text);
}

// The card is made without a parent, so the caller has to put it into a layout. `key` is both its
// object name and the selector of its style sheet; a plain QFrame selector would also paint the
// labels inside, because QLabel derives from QFrame. The value and subtitle labels get names
// derived from the same key.
QFrame *metricCard(ConfirmationIcon icon, const QString &title, const QString &value,
                   const std::optional<QString> &subtitle, const QColor &tone, const QString &key)
{
    const ThemeTokens &theme = appliedTheme();
    auto *card = new QFrame();
    card->setObjectName(key);
    card->setStyleSheet(u"QFrame#%1 { background: %2; border-radius: 6px; }"_s.arg(key, hex(theme.surfaceContainerHigh)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    auto *glyph = new QLabel(card);
    glyph->setPixmap(confirmationIcon(icon, tone, 20).pixmap(20, 20));
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(label(title, theme.onSurfaceVariant, false, card));
    QLabel *shown = label(value, tone, true, card);
    shown->setObjectName(key + u"-value"_s);
    texts->addWidget(shown);
    // Without a subtitle no label is created at all, so the card takes no empty line for it.
    if (subtitle) {
        QLabel *sub = label(*subtitle, theme.onSurfaceVariant, false, card);
        sub->setObjectName(key + u"-subtitle"_s);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    return card;
}

// One line of an insight card, its two texts sharing the width equally through stretch 1 each. The
// 4 px bottom margin is what separates the rows, since the card's column has no spacing of its
// own.
QWidget *insightRow(const QString &left, const QString &right, const std::optional<QColor> &tone, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 4);
    line->setSpacing(8);
    // Grey counts as no tone: the left text then takes the normal text colour, just as it does for
    // std::nullopt, so it doesn't look disabled.
    const QColor leftColour = tone && *tone != priceOiTone::grey ? *tone : theme.onSurface;
    line->addWidget(label(left, leftColour, false, row, QFont::DemiBold), 1);
    QLabel *value = label(right, theme.onSurfaceVariant, false, row);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(value, 1);
    return row;
}

// Returns the card and, through `body`, the column below its heading, into which the caller adds
// the rows. The border is the tone at 55 % opacity, while the heading and icon use it in full. As
// in metricCard, `key` limits the sheet to this frame.
QFrame *insightCard(ConfirmationIcon icon, const QString &title, const QColor &tone, const QString &key,
                    QVBoxLayout **body)
{
    const ThemeTokens &theme = appliedTheme();
    auto *card = new QFrame();
    card->setObjectName(key);
    card->setStyleSheet(u"QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }"_s.arg(
        key, hex(theme.surfaceContainerLow), hex(faded(tone, 0.55))));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(0);
    auto *head = new QHBoxLayout();
    head->setSpacing(6);
    auto *glyph = new QLabel(card);
    glyph->setPixmap(confirmationIcon(icon, tone, 18).pixmap(18, 18));
    head->addWidget(glyph);
    head->addWidget(label(title, tone, true, card), 1);
    column->addLayout(head);
    column->addSpacing(8);
    *body = column;
    return card;
}

QWidget *breakdownLine(const QString &text, const QJsonValue &value, bool bold, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    const double x = parseDoubleLoose(value.toVariant());
    // The sign alone picks the colour: 12 is rising, -3 is falling, and 0 takes the muted colour.
    // NaN would fail both comparisons and end up muted too.
    const QColor colour = x > 0 ? priceOiTone::rising() : x < 0 ? priceOiTone::falling() : theme.onSurfaceVariant;
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(label(text, theme.onSurface, bold, row), 1);
    QLabel *shown = label(formatSignedScore(value), colour, true, row);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(shown);
    return row;
}
} // namespace

PriceOiOverview::PriceOiOverview(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"price-oi-overview"_s);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Safe to call repeatedly: each call replaces the page as a whole, and nothing of the previous
// reading is carried over. Absent or null fields fall back one by one, so a partial row still
// yields the complete set of cards.
void PriceOiOverview::setContent(const AppLocalizations &language, const std::optional<QJsonObject> &latest,
                                 const QJsonObject &analysis)
{
    // Must come first: setWidget deletes the previous page together with its cards, and a resize
    // reaching fitCards afterwards would use dangling pointers. Resetting the width to -1 makes
    // fitCards size the new cards even when the view is as wide as before.
    m_metricCards.clear();
    m_insightCards.clear();
    m_breakdown = nullptr;
    m_fittedWidth = -1;
    auto *page = new QWidget();
    page->setObjectName(u"price-oi-overview-page"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    // Leaves the card lists empty, which is also how fitCards knows that there is nothing to size.
    if (!latest) {
        column->addWidget(noDataText(language, page), 1);
        setWidget(page);
        return;
    }
    const QJsonObject &row = *latest;
    // NEUTRAL stands in only for an absent or null field. A value that is present goes through
    // priceOiTextOrEmpty unchanged, and the label and tone helpers decide what to make of it. The
    // regime below follows the same rule.
    const QString action = row.contains(u"market_action"_s) && !row.value(u"market_action"_s).isNull()
                               ? priceOiTextOrEmpty(row.value(u"market_action"_s))
                               : u"NEUTRAL"_s;
    const QString regime = row.contains(u"regime"_s) && !row.value(u"regime"_s).isNull()
                               ? priceOiTextOrEmpty(row.value(u"regime"_s))
                               : u"NEUTRAL"_s;
    // Kept as a JSON value because biasTone takes one. It colours both the score chip and the
    // breakdown card, so the two agree.
    const QJsonValue compositeBias = row.value(u"composite_bias"_s).isUndefined() || row.value(u"composite_bias"_s).isNull()
                                         ? QJsonValue(u"NEUTRAL"_s)
                                         : row.value(u"composite_bias"_s);
    // The action's tone is used for the regime chip as well, so both chips change colour together.
    const QColor actionTone = marketActionTone(action);

    // The header: chips, then the metric cards.
    auto *header = new QWidget(page);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(12, 0, 12, 8);
    headerColumn->setSpacing(8);
    auto *chips = new QWidget(header);
    auto *chipRow = new WrapRowLayout(chips, 6, 6);
    AppChip *regimeChip = chip(regimeLabel(language, regime), actionTone, AppChipSize::Regular, chips);
    regimeChip->setObjectName(u"price-oi-regime-chip"_s);
    chipRow->addWidget(regimeChip);
    AppChip *actionChip = chip(t::marketAction(language) + u": "_s + marketActionLabel(language, QJsonValue(action)),
                               actionTone, AppChipSize::Regular, chips);
    actionChip->setObjectName(u"price-oi-action-chip"_s);
    chipRow->addWidget(actionChip);
    AppChip *scoreChip = chip(t::compositeScore(language) + u": "_s + formatSignedScore(row.value(u"composite_score"_s)),
                              biasTone(compositeBias), AppChipSize::Regular, chips);
    scoreChip->setObjectName(u"price-oi-score-chip"_s);
    chipRow->addWidget(scoreChip);
    headerColumn->addWidget(chips);

    auto *metrics = new QWidget(header);
    // The gap of 8 is part of the arithmetic in fitCards, as are the 12 px side margins of the
    // header. Changing either here without changing it there makes the last card of a row wrap.
    auto *metricRow = new WrapRowLayout(metrics, 8, 8);
    const QJsonValue oiValue = row.value(u"oi_value_change_pct"_s);
    // Only the JSON boolean true counts; the text "true" or the number 1 compares unequal. The
    // result adds the check mark and lets the card take its bias tone, otherwise the card stays
    // muted.
    const bool confirmed = row.value(u"cvd_confirmed"_s) == QJsonValue(true);
    const QJsonValue cvd = row.value(u"cvd_direction"_s);
    const QString cvdText = (priceOiTextOrEmpty(cvd).isEmpty() ? u"-"_s : directionLabel(language, cvd.toVariant()))
                            + (confirmed ? u" ✓"_s : QString());
    m_metricCards = {
        metricCard(ConfirmationIcon::ArrowsLeftRight, t::priceChange(language),
                   formatChangePercent(row.value(u"price_change_pct"_s)), std::nullopt,
                   directionTone(row.value(u"price_direction"_s)), u"price-oi-metric-price"_s),
        metricCard(ConfirmationIcon::StackedLines, t::openInterest(language),
                   formatChangePercent(row.value(u"oi_change_pct"_s)),
                   oiValue.isUndefined() || oiValue.isNull()
                       ? std::nullopt
                       : std::optional(t::usdtValue(language) + formatChangePercent(oiValue)),
                   directionTone(row.value(u"oi_direction"_s)), u"price-oi-metric-oi"_s),
        metricCard(ConfirmationIcon::Verified, t::cvdConfirmation(language), cvdText,
                   std::nullopt, confirmed ? biasTone(cvd) : appliedTheme().onSurfaceVariant, u"price-oi-metric-cvd"_s),
        metricCard(ConfirmationIcon::Coin, t::fundingRate(language), formatFundingRate(row.value(u"funding_rate_pct"_s)),
                   fundingRiskLabel(language, row.value(u"funding_risk"_s)), fundingRiskTone(row.value(u"funding_risk"_s)),
                   u"price-oi-metric-funding"_s)};
    for (QFrame *card : std::as_const(m_metricCards))
        metricRow->addWidget(card);
    headerColumn->addWidget(metrics);
    column->addWidget(header);

    // The insight cards.
    const QJsonObject insights = priceOiMapOrEmpty(analysis.value(u"insights"_s));
    const auto block = [&insights](const QString &name) { return priceOiMapOrEmpty(insights.value(name)); };
    auto *cards = new QWidget(page);
    // The gap of 12 is likewise assumed by fitCards when it sets two insight cards side by side.
    auto *cardRow = new WrapRowLayout(cards, 12, 12);
    // One pointer serves all the cards: each insightCard call points it at the newest card's
    // column. The rows of a card therefore have to be added before the next card is created.
    QVBoxLayout *body = nullptr;

    const QJsonObject anomaly = block(u"oi_anomaly"_s);
    const QColor anomalyTone = anomalyLevelTone(anomaly.value(u"level"_s));
    QFrame *card = insightCard(ConfirmationIcon::TimeLapse, t::oiAnomaly(language), anomalyTone,
                               u"price-oi-insight-anomaly"_s, &body);
    body->addWidget(insightRow(anomalyLevelLabel(language, anomaly.value(u"level"_s)), anomalyDetailText(language, anomaly),
                               anomalyTone, card));
    m_insightCards.append(card);

    const QJsonObject persistence = block(u"persistence"_s);
    // Only NOISY is singled out; any other quality, a missing one included, reads as stable and
    // takes the rising tone.
    const bool noisy = persistence.value(u"quality"_s) == QJsonValue(u"NOISY"_s);
    const QColor persistenceTone = noisy ? priceOiTone::orange : priceOiTone::rising();
    card = insightCard(ConfirmationIcon::Hourglass, t::signalPersistence(language), persistenceTone,
                       u"price-oi-insight-persistence"_s, &body);
    body->addWidget(insightRow(marketActionLabel(language, persistence.value(u"market_action"_s)),
                               countText(persistence.value(u"candles"_s)) + u' ' + t::candles(language), std::nullopt,
                               card));
    body->addWidget(insightRow(noisy ? t::noisy(language) : t::stable(language),
                               t::recentChanges(language) + u": "_s + countText(persistence.value(u"recent_changes"_s)),
                               persistenceTone, card));
    m_insightCards.append(card);

    const QJsonObject alignment = block(u"timeframe_alignment"_s);
    const QColor alignmentTone = biasTone(alignment.value(u"bias"_s));
    card = insightCard(ConfirmationIcon::Leaderboard, t::alignment(language), alignmentTone,
                       u"price-oi-insight-alignment"_s, &body);
    body->addWidget(insightRow(alignmentStatusLabel(language, alignment.value(u"status"_s)),
                               countText(alignment.value(u"aligned_count"_s)) + u'/' + countText(alignment.value(u"total"_s))
                                   + u' ' + neutralDirection(language, alignment.value(u"bias"_s)),
                               alignmentTone, card));
    // Without timeframes the chip row is left out entirely, and the card ends with its count line.
    const QList<QJsonObject> frames = priceOiMapList(alignment.value(u"timeframes"_s));
    if (!frames.isEmpty()) {
        auto *frameChips = new QWidget(card);
        frameChips->setObjectName(u"price-oi-alignment-chips"_s);
        auto *frameRow = new WrapRowLayout(frameChips, 6, 6);
        for (const QJsonObject &frame : frames)
            frameRow->addWidget(chip(priceOiTextOrEmpty(frame.value(u"timeframe"_s)) + u": "_s
                                         + neutralDirection(language, frame.value(u"bias"_s)),
                                     biasTone(frame.value(u"bias"_s)), AppChipSize::Small, frameChips));
        body->addWidget(frameChips);
    }
    m_insightCards.append(card);

    const QJsonObject macd = block(u"macd_confluence"_s);
    const QColor macdTone = confirmationStatusTone(macd.value(u"status"_s));
    card = insightCard(ConfirmationIcon::Hub, t::macdConfluence(language), macdTone, u"price-oi-insight-macd"_s, &body);
    body->addWidget(insightRow(confirmationStatusLabel(language, macd.value(u"status"_s)),
                               countText(macd.value(u"matching_profiles"_s)) + u'/'
                                   + countText(macd.value(u"confirmation_required"_s)) + u' ' + t::confirmations(language),
                               macdTone, card));
    body->addWidget(insightRow(presetName(language, macd.value(u"preset_name"_s)),
                               t::opposingProfiles(language) + u": "_s + countText(macd.value(u"opposing_profiles"_s)),
                               std::nullopt, card));
    m_insightCards.append(card);

    const QJsonObject scanner = block(u"scanner_confluence"_s);
    const QColor scannerTone = confirmationStatusTone(scanner.value(u"status"_s));
    card = insightCard(ConfirmationIcon::Eye, t::scannerConfluence(language), scannerTone,
                       u"price-oi-insight-scanner"_s, &body);
    body->addWidget(insightRow(confirmationStatusLabel(language, scanner.value(u"status"_s)),
                               neutralDirection(language, scanner.value(u"bias"_s)), scannerTone, card));
    const QJsonValue confidence = scanner.value(u"confidence_score"_s);
    // The sign is dropped and no decimals are shown, so -72 reads "72"; the direction is already
    // given by the bias in the row above. An absent score reads "-" rather than 0.
    const QString confidenceText = confidence.isUndefined() || confidence.isNull()
                                       ? u"-"_s
                                       : formatFixed(std::abs(parseDoubleLoose(confidence.toVariant())), 0);
    QWidget *confidenceRow = insightRow(presetName(language, scanner.value(u"preset_name"_s)),
                                        t::confidence(language) + u": "_s + confidenceText, std::nullopt, card);
    confidenceRow->setObjectName(u"price-oi-scanner-confidence"_s);
    body->addWidget(confidenceRow);
    body->addWidget(insightRow(confirmationStatusLabel(language, scanner.value(u"technical_status"_s)),
                               neutralDirection(language, scanner.value(u"technical_direction"_s)), std::nullopt, card));
    body->addWidget(insightRow(
        columnLabel(language, u"kdj_tag"_s) + u": "_s + indicatorTagLabel(language, scanner.value(u"kdj_tag"_s).toVariant()),
        columnLabel(language, u"bbi_tag"_s) + u": "_s + indicatorTagLabel(language, scanner.value(u"bbi_tag"_s).toVariant()),
        std::nullopt, card));
    m_insightCards.append(card);

    const QJsonObject breakdown = block(u"confidence_breakdown"_s);
    // Held apart from m_insightCards because it spans the full width even when the others stand
    // two across. Its total is read from the breakdown itself, not added up from the three lines
    // above it.
    m_breakdown = insightCard(ConfirmationIcon::Report, t::confidenceBreakdown(language), biasTone(compositeBias),
                              u"price-oi-insight-breakdown"_s, &body);
    body->addWidget(breakdownLine(t::breakdownAction(language), breakdown.value(u"price_oi_action"_s), false, m_breakdown));
    body->addWidget(breakdownLine(t::breakdownCvd(language), breakdown.value(u"cvd_confirmation"_s), false, m_breakdown));
    body->addWidget(breakdownLine(t::breakdownFunding(language), breakdown.value(u"funding_crowding"_s), false, m_breakdown));
    auto *divider = new QFrame(m_breakdown);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    body->addWidget(divider);
    body->addWidget(breakdownLine(t::compositeScore(language), breakdown.value(u"total"_s), true, m_breakdown));

    for (QFrame *insight : std::as_const(m_insightCards))
        cardRow->addWidget(insight);
    cardRow->addWidget(m_breakdown);
    auto *cardsHolder = new QWidget(page);
    auto *holder = new QVBoxLayout(cardsHolder);
    holder->setContentsMargins(12, 0, 12, 0);
    holder->addWidget(cards);
    column->addWidget(cardsHolder);
    // The stretch takes up spare height, so that the cards stay at the top of a tall view.
    column->addStretch(1);
    setWidget(page);
    // The new cards have no fixed width yet, and no resize needs to follow when the view keeps its
    // size, so they are sized here.
    fitCards();
}

// Sizes the cards so that whole rows fill the view. The 24 taken off are the 12 px margins on both
// sides. A viewport of 600 gives 576: four metric cards of (576 - 24) / 4 = 138, whose three gaps
// of 8 make up the 24, and insight cards 576 wide. A viewport of 768 gives 744, hence insight
// cards of (744 - 12) / 2 = 366 in pairs.
void PriceOiOverview::fitCards()
{
    const int width = viewport()->width() - 24;
    // Repeated calls at the same width stop here, so resizes that change only the height don't
    // touch the cards.
    if (width <= 0 || width == m_fittedWidth || m_metricCards.isEmpty())
        return;
    m_fittedWidth = width;
    const int metricColumnsNow = metricColumns(width);
    const int metric = metricColumnsNow == 4 ? (width - 24) / 4 : (width - 8) / 2;
    // The floor of 60 keeps a very narrow view from squeezing the cards away. At a width of 76,
    // two columns would give (76 - 8) / 2 = 34, so each card gets 60.
    for (QFrame *card : std::as_const(m_metricCards))
        card->setFixedWidth(std::max(metric, 60));
    const int insight = insightColumns(width) == 2 ? (width - 12) / 2 : width;
    for (QFrame *card : std::as_const(m_insightCards))
        card->setFixedWidth(std::max(insight, 60));
    if (m_breakdown)
        m_breakdown->setFixedWidth(std::max(width, 60));
}

void PriceOiOverview::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so that the viewport's size is current when fitCards measures it.
    QScrollArea::resizeEvent(event);
    fitCards();
}

} // namespace vantorel
