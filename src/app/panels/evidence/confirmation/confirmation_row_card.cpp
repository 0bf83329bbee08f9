/*
 * Builds the widgets of one Candidates row from its JSON and paints their faces. The
 * ConfirmationRowCard constructor reads the row, lays out a header of badge, title, score and
 * chips, and adds evidenceDetails beneath it when open. A row whose "evidence" has the wrong type
 * makes the constructor throw, and fallbackConfirmationRow can still draw such a row. Mouse and
 * key input only call the onToggle callback, since a built card does not change its own open
 * state. Badge and card faces are shared through QPixmapCache, so their keys must name everything
 * that varies in the picture.
 */
#include "panels/evidence/confirmation/confirmation_row_card.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <qdrawutil.h>
#include <QVBoxLayout>

#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/evidence/confirmation/confirmation_icons.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/confirmation/confirmation_texts.h"
#include "panels/evidence/confirmation/evidence_detail_texts.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kRadius = 12;
constexpr int kBadge = 34;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The match is exact and case-sensitive; any other text, an empty one included, gets the two-way
// arrow.
ConfirmationIcon directionIcon(const QString &direction)
{
    if (direction == u"BULLISH")
        return ConfirmationIcon::ArrowUpRight;
    if (direction == u"BEARISH")
        return ConfirmationIcon::ArrowDownRight;
    return ConfirmationIcon::ArrowsLeftRight;
}

// QLabel guesses the format by default, so a text from the row that looks like markup would be
// rendered as rich text. Plain text shows it character by character.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The circular badge with the direction arrow.
class DirectionBadge final : public QWidget
{
public:
    DirectionBadge(const QString &direction, QWidget *parent)
        : QWidget(parent)
        , m_tone(sideColor(direction))
        , m_kind(directionIcon(direction))
        , m_icon(confirmationIcon(m_kind, m_tone, 18))
    {
        setFixedSize(kBadge, kBadge);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Painted once per colour and shared: every card in view has one.
        const qreal ratio = devicePixelRatioF();
        // The key holds the tone, pixel ratio and arrow kind. The badge size and the 0.14 fill are
        // constants and left out, so anything else made variable here has to join the key, or
        // badges would share the wrong picture.
        const QString key = u"confirmation-badge:%1@%2:%3"_s.arg(m_tone.rgba()).arg(ratio).arg(int(m_kind));
        QPixmap badge;
        if (!QPixmapCache::find(key, &badge)) {
            // The pixmap is sized in device pixels, then given the ratio so that the painter works
            // in widget units: at ratio 2 the 34 unit badge gets 68 by 68 pixels, while rect()
            // still spans 34.
            badge = QPixmap(size() * ratio);
            badge.setDevicePixelRatio(ratio);
            badge.fill(Qt::transparent);
            QPainter face(&badge);
            face.setRenderHint(QPainter::Antialiasing);
            face.setPen(Qt::NoPen);
            face.setBrush(withAlpha(m_tone, 0.14));
            face.drawEllipse(rect());
            // Taking 8 off each side of 34 leaves 18, the size the icon was made for in the
            // constructor.
            m_icon.paint(&face, rect().adjusted(8, 8, -8, -8));
            face.end();
            QPixmapCache::insert(key, badge);
        }
        QPainter p(this);
        // The local pixmap is drawn, not one read back from the cache, so an entry that is refused
        // or evicted only costs another rendering.
        p.drawPixmap(0, 0, badge);
    }

private:
    // m_tone and m_kind must stay declared before m_icon: members are initialised in declaration
    // order, and the icon is made from both.
    QColor m_tone;
    ConfirmationIcon m_kind;
    QIcon m_icon;
};

// The score as a bar: score / 100 clamped to 0..1 on a track of the side colour.
class ScoreBar final : public QWidget
{
public:
    ScoreBar(double fraction, QColor tone, QWidget *parent)
        : QWidget(parent)
        , m_fraction(std::clamp(fraction, 0.0, 1.0))
        , m_tone(tone)
    {
        setObjectName(u"market-confirmation-score-bar"_s);
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(m_tone, 0.12));
        p.drawRoundedRect(rect(), 5, 5);
        // At zero only the pale track shows.
        if (m_fraction <= 0)
            return;
        p.setBrush(m_tone);
        // The filled part is a share of the current width, so it follows a resize: a fraction of
        // 0.73 on a bar 200 wide fills 146.
        p.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 5, 5);
    }

private:
    double m_fraction;
    QColor m_tone;
};

// The plain card behind the fallback row.
class OutlinedCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(appliedTheme().outlineVariant, 1));
        p.setBrush(appliedTheme().surfaceContainerLow);
        // A pen 1 wide is centred on its path. The half unit inset keeps the whole outline inside
        // the widget, where it would otherwise be cut in half at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
};

// Makes one name and value pair. The name column has a fixed width, so the values of lines stacked
// in one panel start at the same x, and both texts wrap and align to the top when one is taller.
QWidget *detailLine(const QString &label, const QString &value, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel *name = plainLabel(label, line);
    name->setProperty("role", u"muted"_s);
    QFont small = name->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    name->setFont(small);
    // The width is worked out from the window's layout size once, while the line is being built;
    // nothing here adjusts it afterwards.
    name->setFixedWidth(int(wideLayoutScale(windowLayoutSize(parent), 145)));
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel *shown = plainLabel(value, line);
    shown->setWordWrap(true);
    shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(name, 0, Qt::AlignTop);
    // Stretch 1 against the name's 0 gives the value all the remaining width.
    row->addWidget(shown, 1, Qt::AlignTop);
    return line;
}

// Colour and arrow come from the direction of the evidence item itself, so a chip can point
// against the direction of its row. The weight appears only in the tooltip, with one decimal:
// 12.34 reads "12.3" after the label.
QWidget *evidenceSourceChip(const QJsonObject &item, QWidget *parent)
{
    const QString direction = rowValueText(item.value(u"direction"_s));
    const QString label = evidenceText::evidenceSourceLabel(item.value(u"source"_s));
    const QColor tone = sideColor(direction);
    auto *chip = new AppChip(label, tone, parent);
    chip->setTinted(false);
    chip->setLeadingIcon(confirmationIcon(directionIcon(direction), tone, 14));
    chip->setToolTip(label + u" · "_s
                     + QString::number(parseDoubleOrZero(item.value(u"weight"_s).toVariant()), 'f', 1));
    return chip;
}
} // namespace

// The symbol is used as it was sent, not through symbolKey, so "BTCUSDT" and "BTC/USDT" with the
// same timeframe give two different keys.
QString confirmationRowKey(const QJsonObject &row)
{
    return u"market-confirmation:"_s + rowValueText(row.value(u"symbol"_s)) + u':'
           + rowValueText(row.value(u"timeframe"_s));
}

QWidget *confirmationMetricChip(const QIcon &icon, const QString &text, const QColor &tone,
                                const std::optional<QString> &shortText, bool compact, QWidget *parent)
{
    // The short text replaces the full one only when the layout is compact and a short text was
    // given. The tooltip and semantic label below keep the full text, so a bare number can still
    // be identified.
    auto *chip = new AppChip(compact && shortText ? *shortText : text, tone, parent);
    chip->setTinted(false);
    chip->setChipSize(AppChipSize::Regular);
    chip->setLeadingIcon(icon);
    chip->setToolTip(text);
    chip->setSemanticLabel(text);
    return chip;
}

QWidget *statusChip(const QString &code, QWidget *parent)
{
    // Label and colour both use the mapped code, so they cannot disagree: an unknown status gets
    // the MIXED label together with the MIXED colour.
    const QString drawn = drawnStatus(QJsonValue(code));
    auto *chip = new AppChip(confirmationText::statusLabel(drawn), marketConfirmationStatusColor(drawn), parent);
    chip->setObjectName(u"market-confirmation-status-chip"_s);
    chip->setChipSize(AppChipSize::Small);
    chip->setTinted(true);
    return chip;
}

ConfirmationRowCard::ConfirmationRowCard(const QJsonObject &row, bool expanded, bool compact,
                                         std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent)
    , m_expanded(expanded)
    , m_onToggle(std::move(onToggle))
{
    const QJsonValue evidence = row.value(u"evidence"_s);
    // A missing or null "evidence" counts as none; any other type that is not a list throws. The
    // test comes before any child widget is made and does not depend on expanded, so a bad row
    // fails the same way collapsed or open.
    if (!evidence.isUndefined() && !evidence.isNull() && !evidence.isArray())
        throw GeneralFailure(u"evidence is not a list"_s);
    setObjectName(confirmationRowKey(row));
    // Strong focus accepts both Tab and click. Without it keyPressEvent would get no keys and the
    // focus border would not appear.
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint the card when the pointer enters or leaves, which paintEvent needs to switch
    // its underMouse() fill.
    setAttribute(Qt::WA_Hover);
    const QString symbol = rowValueText(row.value(u"symbol"_s));
    const QString timeframe = rowValueText(row.value(u"timeframe"_s));
    const QString direction = rowValueText(row.value(u"direction"_s));
    const QColor tone = sideColor(direction);
    // The unrounded score is kept because the text and the bar below treat it differently.
    const double score = parseDoubleOrZero(row.value(u"confluence_score"_s).toVariant());
    setAccessibleName(displaySymbol(symbol) + u" · "_s + timeframe);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    m_header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    headerRow->addWidget(new DirectionBadge(direction, m_header), 0, Qt::AlignTop);
    auto *body = new QVBoxLayout();
    body->setSpacing(5);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(4);
    QLabel *title = plainLabel(displaySymbol(symbol) + u" · "_s + timeframe, m_header);
    title->setObjectName(u"market-confirmation-title:"_s + symbol + u':' + timeframe);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Ignored drops the label's size hint, so a long symbol cannot widen the card; the title takes
    // the spare room and may shrink to the minimum of 40 set below.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setMinimumWidth(40);
    titleRow->addWidget(title, 1);
    // An empty timeframe is passed as no value, which keeps "not given" apart from a timeframe
    // whose text is empty.
    titleRow->addWidget(new OpenInMyChartButton(symbol, timeframe.isEmpty() ? std::nullopt : std::optional(timeframe),
                                                16, m_header));
    titleRow->addStretch(0);
    titleRow->addWidget(statusChip(rowValueText(row.value(u"status"_s)), m_header));
    body->addLayout(titleRow);
    auto *scoreRow = new QHBoxLayout();
    QLabel *side = plainLabel(confirmationText::directionText(direction), m_header);
    side->setFont(bold);
    side->setStyleSheet(u"color: %1;"_s.arg(tone.name()));
    scoreRow->addWidget(side);
    scoreRow->addStretch(1);
    // std::round takes halves away from zero, so 72.5 reads "73/100". The text is not clamped: a
    // score of 120 reads "120/100" while the bar is simply full.
    QLabel *scoreText = plainLabel(QString::number(std::round(score), 'f', 0) + u"/100"_s, m_header);
    scoreText->setObjectName(u"market-confirmation-score"_s);
    scoreRow->addWidget(scoreText);
    body->addLayout(scoreRow);
    // The bar takes a fraction, so 72.5 becomes 0.725 and is drawn without the rounding of the
    // text.
    body->addWidget(new ScoreBar(score / 100, tone, m_header));

    auto *chips = new QWidget(m_header);
    chips->setObjectName(u"market-confirmation-chips"_s);
    // The chips wrap onto further lines when the card is narrow, which makes the card's height
    // depend on its width; see heightAt.
    auto *flow = new WrapRowLayout(chips, 6, 6);
    const auto number = [&](const QString &key) {
        return QString::number(parseIntOrZero(row.value(key).toVariant()));
    };
    const QString price = formatEvidenceNumber(row.value(u"price"_s));
    // Counts the side the row points to, and the opposing chip below reads its own field, so the
    // two numbers are independent and neither is derived from the other.
    const QString count = QString::number(confirmationsCount(row));
    flow->addWidget(confirmationMetricChip(confirmationIcon(ConfirmationIcon::Coin, QColor(0x00, 0x97, 0xA7), 14),
                                           confirmationText::chipText(confirmationText::priceChip(), price),
                                           QColor(0x00, 0x97, 0xA7), price, compact, chips));
    flow->addWidget(confirmationMetricChip(confirmationIcon(ConfirmationIcon::CheckCircle, tone, 14),
                                           confirmationText::chipText(confirmationText::confirmationsChip(), count),
                                           tone, count, compact, chips));
    const QString opposing = number(u"opposing_confirmations"_s);
    flow->addWidget(confirmationMetricChip(confirmationIcon(ConfirmationIcon::SwapVertical, QColor(0xFF, 0x98, 0x00), 14),
                                           confirmationText::chipText(confirmationText::opposingChip(), opposing),
                                           QColor(0xFF, 0x98, 0x00), opposing, compact, chips));
    const QString higher = number(u"higher_timeframe_confirmations"_s);
    flow->addWidget(confirmationMetricChip(
        confirmationIcon(ConfirmationIcon::StackedLines, QColor(0x60, 0x7D, 0x8B), 14),
        confirmationText::chipText(confirmationText::higherTimeframesChip(), higher), QColor(0x60, 0x7D, 0x8B), higher,
        compact, chips));
    const QJsonValue td = row.value(u"td_context"_s);
    // A missing, null or "NONE" context gets no chip. With no short text given, a compact card
    // shows the full label here, unlike the number chips above.
    if (!td.isUndefined() && !td.isNull() && rowValueText(td) != u"NONE")
        flow->addWidget(confirmationMetricChip(confirmationIcon(ConfirmationIcon::TimeLapse, QColor(0x7C, 0x4D, 0xFF), 14),
                                               evidenceText::tdContextLabel(td), QColor(0x7C, 0x4D, 0xFF),
                                               std::nullopt, compact, chips));
    body->addWidget(chips);
    headerRow->addLayout(body, 1);
    column->addWidget(m_header);
    // The details are a sibling of m_header, not a child. mouseReleaseEvent relies on this,
    // because it tests the header's geometry to decide whether a click toggles.
    if (expanded)
        column->addWidget(evidenceDetails(row, this));
}

// Chips and detail texts wrap, so the layout is asked for its height at this width. The size hint
// is used only when nothing in the layout depends on the width. The card need not have been
// resized to the width first.
int ConfirmationRowCard::heightAt(int width) const
{
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
}

void ConfirmationRowCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    // Focus changes both the colour and the thickness of the border, while the pointer changes
    // only the fill, so the two states can show at once.
    const QColor border = hasFocus() ? theme.primary : theme.outlineVariant;
    const QColor fill = underMouse() ? theme.surfaceContainerHigh : theme.surfaceContainerLow;
    const int borderWidth = hasFocus() ? 2 : 1;
    const qreal ratio = devicePixelRatioF();
    // A face of the smallest size, its corners kept and its middle stretched: cards of every
    // height (an opening one changes each frame) share it, and no outline is traced per frame.
    const int corner = int(std::ceil(kRadius)) + 1;
    // Border width, ratio, border colour and fill cover the focus, hover and theme variants. The
    // card's size is left out on purpose of sharing: one face serves them all.
    const QString key = u"confirmation-card:%1@%2:%3:%4"_s.arg(borderWidth).arg(ratio).arg(border.rgba()).arg(fill.rgba());
    QPixmap face;
    if (!QPixmapCache::find(key, &face)) {
        // With a radius of 12 the corner is 13, so the face is 27 by 27: two corners and a single
        // middle unit to stretch.
        const QSize small(2 * corner + 1, 2 * corner + 1);
        face = QPixmap(small * ratio);
        face.setDevicePixelRatio(ratio);
        face.fill(Qt::transparent);
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(small)).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        painter.end();
        QPixmapCache::insert(key, face);
    }
    QPainter p(this);
    // The margins must cover the whole curve and its outline. Smaller ones would let part of the
    // rounding fall into the stretched edges and distort it.
    qDrawBorderPixmap(&p, rect(), QMargins(corner, corner, corner, corner), face);
}

void ConfirmationRowCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the collapsed part toggles: the open details take their own clicks (text selection).
    if (event->button() == Qt::LeftButton && m_header->geometry().contains(event->position().toPoint()) && m_onToggle)
        m_onToggle();
    QWidget::mouseReleaseEvent(event);
}

void ConfirmationRowCard::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_onToggle) {
        m_onToggle();
        // Returning before the base handler leaves the event accepted. QWidget's handler ignores
        // it, which would pass the same key on to the parent, where Space might scroll.
        return;
    }
    QWidget::keyPressEvent(event);
}

// Reads only the symbol and timeframe and never touches "evidence", so the row that made
// ConfirmationRowCard throw can be shown here. The card has no toggle.
QWidget *fallbackConfirmationRow(const QJsonObject &row, QWidget *parent)
{
    auto *card = new OutlinedCard(parent);
    card->setObjectName(u"market-confirmation-fallback:"_s + rowValueText(row.value(u"symbol"_s)) + u':'
                        + rowValueText(row.value(u"timeframe"_s)));
    auto *line = new QHBoxLayout(card);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    auto *icon = new QLabel(card);
    icon->setPixmap(confirmationIcon(ConfirmationIcon::Report, QColor(0xFF, 0x52, 0x52), 22).pixmap(22, 22));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    QLabel *title = plainLabel(displaySymbol(rowValueText(row.value(u"symbol"_s))) + u" · "_s
                                   + rowValueText(row.value(u"timeframe"_s)),
                               card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    QLabel *note = plainLabel(confirmationText::failedRow(), card);
    note->setProperty("role", u"muted"_s);
    texts->addWidget(note);
    line->addLayout(texts, 1);
    return card;
}

// Builds the open part from the same row object. Apart from the evidence chips and the risk line,
// the lines are added even when their values are missing, so the panel keeps a steady order from
// row to row.
QWidget *evidenceDetails(const QJsonObject &row, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(u"market-confirmation-evidence"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object, so the background and radius do not cascade to the
    // labels and chips inside. HexArgb is needed to carry the 0.35 alpha; the default colour name
    // has no alpha part and would give an opaque panel.
    panel->setStyleSheet(u"QWidget#market-confirmation-evidence { background: %1; border-radius: 10px; }"_s.arg(
        withAlpha(appliedTheme().surfaceContainerHighest, 0.35).name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    QLabel *heading = plainLabel(evidenceText::heading(), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    // toArray gives an empty list for a missing or null value, so such a row gets no chip area at
    // all rather than an empty one with spacing.
    const QJsonArray evidence = row.value(u"evidence"_s).toArray();
    if (!evidence.isEmpty()) {
        auto *chips = new QWidget(panel);
        chips->setObjectName(u"market-confirmation-evidence-chips"_s);
        auto *flow = new WrapRowLayout(chips, 6, 6);
        for (const QJsonValue &item : evidence) {
            // Items that are not objects get no chip, but the list is handed on whole to
            // profileAgreementText below.
            if (item.isObject())
                flow->addWidget(evidenceSourceChip(item.toObject(), chips));
        }
        column->addWidget(chips);
        column->addSpacing(4);
    }
    const auto value = [&](const QString &key) { return row.value(key); };
    column->addWidget(detailLine(evidenceText::bullishScore(), formatEvidenceNumber(value(u"bullish_score"_s)), panel));
    column->addWidget(detailLine(evidenceText::bearishScore(), formatEvidenceNumber(value(u"bearish_score"_s)), panel));
    column->addWidget(detailLine(evidenceText::confidence(), formatEvidenceNumber(value(u"scanner_confidence"_s)), panel));
    // Status and level share one line, and a level of zero or none still leaves its "-" after the
    // dot.
    column->addWidget(detailLine(evidenceText::breakouts(),
                                 evidenceText::breakoutStatusText(value(u"breakout_status"_s)) + u" · "_s
                                     + formatEvidenceNumber(value(u"breakout_level"_s)),
                                 panel));
    column->addWidget(detailLine(evidenceText::profileAgreement(), evidenceText::profileAgreementText(row, evidence), panel));
    column->addWidget(detailLine(evidenceText::participation(),
                                 evidenceText::priceOiDirectionText(value(u"price_oi_direction"_s)) + u" · "_s
                                     + evidenceText::priceOiActionText(value(u"price_oi_action"_s)),
                                 panel));
    // A support of 61250.5 with no resistance reads "S 61250.50 · R -".
    column->addWidget(detailLine(evidenceText::marketStructure(),
                                 u"S "_s + formatEvidenceNumber(value(u"support_level"_s)) + u" · R "_s
                                     + formatEvidenceNumber(value(u"resistance_level"_s)),
                                 panel));
    // Shown for each open card, also when the header leaves out its chip for the same field.
    column->addWidget(detailLine(evidenceText::tdContext(), evidenceText::tdContextLabel(value(u"td_context"_s)), panel));
    const QJsonValue risk = value(u"risk_context"_s);
    // The risk line is the one detail line left out when its field is missing or null.
    if (!risk.isUndefined() && !risk.isNull()) {
        QWidget *line = detailLine(evidenceText::riskContext(), evidenceText::riskContextLabel(risk), panel);
        line->setObjectName(u"market-confirmation-risk-line"_s);
        column->addWidget(line);
    }
    return panel;
}

} // namespace vantorel
