/*
 * Turns one coin's JSON into a card: a header with a chip per usable horizon, and a body that is
 * built when the card first opens. A click or key on the header emits toggled, the card flips its
 * state, and buildContent then makes a block for each horizon, followed by the versions and the
 * events. The chip widgets and the wrapped text each use one routine for both measuring and
 * painting, so the height they report matches what they draw. Code that dereferences
 * horizonMinutesOf relies on registryHorizonsOf having filtered the horizons first.
 */
#include "admin/registry/forecast_registry_card.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "admin/forecast_labels.h"
#include "admin/registry/forecast_registry_values.h"
#include "admin/registry/registry_texts.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPadding = 12;
constexpr int kChipPadX = 8;
constexpr int kChipPadY = 3;
constexpr int kChipGap = 6;
constexpr int kLineGap = 6;
// Advances are rounded: without a pixel or two more, a text of exactly its own width is cut.
constexpr int kTextSlack = 2;

// Compares the whole JSON value, so a missing quality, a null or any other spelling counts as not
// promising.
bool isPromising(const QJsonObject &horizon)
{
    return horizon.value(u"quality"_s) == QJsonValue(u"PROMISING"_s);
}

QLabel *line(const QString &text, QWidget *parent, const char *role = nullptr)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a string that happens to look like markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QLabel *smallHeading(const QString &text, QWidget *parent)
{
    QLabel *label = line(text, parent, "title");
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    label->setFont(font);
    return label;
}

// Derives all three colours from the chip's tone: 14% opacity for the fill, 60% for the border and
// the tone itself for the text. The box must come from a place() routine, whose widths already
// include the padding on both sides that is taken off again here.
void paintChip(QPainter &painter, const QRect &box, const ForecastRegistryCardHeader::Chip &chip,
               const QFontMetrics &metrics)
{
    QColor fill = chip.tone;
    fill.setAlphaF(0.14);
    QColor border = chip.tone;
    border.setAlphaF(0.6);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the one-pixel pen on pixel centres, so the border stays inside the
    // box and looks even on all sides.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setPen(chip.tone);
    painter.drawText(box.adjusted(kChipPadX, 0, -kChipPadX, 0), Qt::AlignCenter,
                     metrics.elidedText(chip.text, Qt::ElideRight, box.width() - 2 * kChipPadX));
}

// A value that is not an array gives an empty string, which callers use to tell that there is
// nothing to list. An item without a text form is written as "null" rather than dropped, so the
// number of items shown stays true.
QString joinedTexts(const QJsonValue &list, const QString &separator)
{
    QStringList parts;
    for (const QJsonValue &item : list.toArray())
        parts.append(jsonTextForm(item).value_or(u"null"_s));
    return parts.join(separator);
}

// Builds one horizon's block from top to bottom: the chip row, the body lines, then the drifted
// features if there are some. The block's object name carries the minutes and its children extend
// that name, so a horizon of 60 gives "forecast-registry-horizon-60" and
// "forecast-registry-horizon-60-lines".
QWidget *horizonBlock(const QJsonObject &horizon, qint64 minutes, const AppLocalizations &l, const MarketColors &colors,
                      const QColor &muted, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(u"forecast-registry-horizon-"_s + QString::number(minutes));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(3);
    const QColor qualityTone = isPromising(horizon) ? colors.risingColor(kRegistryGreen, kRegistryRed) : muted;
    const QJsonValue drift = horizon.value(u"drift_status"_s);
    // The same tone colours the drift chip and the drifted features line below, which ties the two
    // together for the reader.
    const QColor driftTone = forecastDriftColor(drift, colors, muted);
    column->addWidget(new ForecastRegistryChipRow(
        formatHorizonMinutes(minutes) + u" · "_s + forecastVariantLabel(horizon.value(u"variant"_s), l),
        {{forecastQualityLabel(horizon.value(u"quality"_s), l), qualityTone}, {forecastDriftLabel(drift, l), driftTone}},
        block));
    // The plain lines in one label: a card shows dozens of them.
    QStringList lines{registryText::heldOutSkill(l, formatDecimal3(horizon.value(u"brier_skill"_s)),
                                                 formatDecimal3(horizon.value(u"mae_skill"_s))),
                      registryText::independentTargets(l, registryPlainText(horizon.value(u"train_effective_n"_s)),
                                                       registryPlainText(horizon.value(u"calibration_effective_n"_s)),
                                                       registryPlainText(horizon.value(u"held_out_n"_s)))};
    const QString inputs = joinedTexts(horizon.value(u"inputs"_s), u", "_s);
    lines.append(registryText::inputs(l) + u": "_s + (inputs.isEmpty() ? registryText::candlesOnly(l) : inputs));
    // Only an absent key is undefined: a retained_from that is present but null still adds the
    // line.
    if (const QJsonValue kept = horizon.value(u"retained_from"_s); !kept.isUndefined())
        lines.append(registryText::keptFrom(l, shortVersionText(kept)));
    if (const QStringList checks = failingCheckLabels(horizon, l); !checks.isEmpty())
        lines.append(registryText::failingChecks(l) + u": "_s + checks.join(u" · "_s));
    // The empty colour is invalid, so these lines look up the theme's text colour at each paint.
    auto *body = new ForecastRegistryLines(lines, ForecastRegistryLines::Wrapped, {}, block);
    body->setObjectName(block->objectName() + u"-lines"_s);
    column->addWidget(body);
    const QString drifted = joinedTexts(horizon.value(u"drifted_features"_s), u", "_s);
    if (!drifted.isEmpty()) {
        auto *features = new ForecastRegistryLines({forecastDriftLabel(drift, l) + u": "_s + drifted},
                                                   ForecastRegistryLines::Wrapped, driftTone, block);
        features->setObjectName(block->objectName() + u"-drifted"_s);
        column->addWidget(features);
    }
    return block;
}
} // namespace

// Drops entries that are not objects or have no usable horizon_minutes. registryHeaderChips and
// buildContent dereference horizonMinutesOf without a check, so this condition must stay at least
// as strict as theirs.
QList<QJsonObject> registryHorizonsOf(const QJsonObject &coin)
{
    QList<QJsonObject> horizons;
    for (const QJsonValue &item : coin.value(u"horizons"_s).toArray()) {
        if (item.isObject() && horizonMinutesOf(item.toObject().value(u"horizon_minutes"_s)))
            horizons.append(item.toObject());
    }
    return horizons;
}

// The height-for-width flag in the size policy makes a parent layout ask heightForWidth, which the
// wrapping chips need: a narrower header is a taller one. Strong focus lets both Tab and a click
// focus the header, so that the keys handled below reach it.
ForecastRegistryCardHeader::ForecastRegistryCardHeader(const QString &symbol, QList<Chip> chips, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_chips(std::move(chips))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(symbol);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Measuring and painting both take the chip font from here. If one of them used another font, the
// chips would be cut or sit in boxes of the wrong size.
QFont ForecastRegistryCardHeader::chipFont(const QFont &base)
{
    QFont chip = base;
    chip.setPointSizeF(chip.pointSizeF() * 0.85);
    chip.setBold(true);
    return chip;
}

// Gives the natural widths, not yet limited to the header's width; place() does that. A text 60
// pixels wide gives 60 + 16 + 2 = 78.
QList<int> ForecastRegistryCardHeader::chipWidths(const QList<Chip> &chips, const QFont &base)
{
    const QFontMetrics metrics(chipFont(base));
    QList<int> widths;
    widths.reserve(chips.size());
    for (const Chip &chip : chips)
        widths.append(metrics.horizontalAdvance(chip.text) + 2 * kChipPadX + kTextSlack);
    return widths;
}

// Bold and chip fonts are measured apart because they differ in size. A chip font 14 pixels high
// gives a chip line of 14 + 6 = 20.
ForecastRegistryCardHeader::LineHeights ForecastRegistryCardHeader::lineHeights(const QFont &base)
{
    QFont bold = base;
    bold.setBold(true);
    return {QFontMetrics(bold).height(), QFontMetrics(chipFont(base)).height() + 2 * kChipPadY};
}

// Flows the chips from left to right under the symbol and starts a new row when the next one would
// not fit. At width 320 the usable width is 296, so of three chips 100 wide the third would end at
// 312 and wraps. With a symbol height of 18 and a chip height of 20 the rows start at 36 and 62,
// and the header is 62 + 20 + 12 = 94 high. The rects, if wanted, are appended one per chip in
// chip order.
int ForecastRegistryCardHeader::place(const QList<int> &chipWidths, int width, const LineHeights &heights,
                                      QList<QRect> *rects)
{
    const int symbolHeight = heights.symbol;
    const int chipHeight = heights.chip;
    // At least one pixel, so a header narrower than its own padding still gets chip boxes of
    // positive width.
    const int usable = std::max(1, width - 2 * kPadding);
    int x = 0;
    int y = kPadding + symbolHeight + kLineGap;
    for (const int natural : chipWidths) {
        // A chip wider than the header is narrowed to it, and paintChip then shortens its text
        // with an ellipsis.
        const int chipWidth = std::min(usable, natural);
        // The x > 0 test keeps the first chip of a row where it is; without it a chip could leave
        // an empty row above itself.
        if (x > 0 && x + chipWidth > usable) {
            x = 0;
            y += chipHeight + kChipGap;
        }
        if (rects)
            rects->append(QRect(kPadding + x, y, chipWidth, chipHeight));
        x += chipWidth + kChipGap;
    }
    // Without chips the gap below the symbol is taken back, leaving the symbol between two
    // paddings: 12 + 18 + 12 = 42 for a symbol 18 high.
    return (chipWidths.isEmpty() ? y - kLineGap : y + chipHeight) + kPadding;
}

int ForecastRegistryCardHeader::heightFor(const QList<int> &chipWidths, int width, const QFont &base)
{
    return place(chipWidths, width, lineHeights(base), nullptr);
}

// Does no font work, so a caller that keeps the chip widths and line heights can ask for many
// widths cheaply. Both must have been measured with the same base font.
int ForecastRegistryCardHeader::heightFor(const QList<int> &chipWidths, int width, const LineHeights &heights)
{
    return place(chipWidths, width, heights, nullptr);
}

int ForecastRegistryCardHeader::heightForWidth(int width) const
{
    return heightFor(chipWidths(m_chips, font()), width, font());
}

// The width is only nominal; the height is the one that belongs to it, so the two must use the
// same number.
QSize ForecastRegistryCardHeader::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QSize ForecastRegistryCardHeader::minimumSizeHint() const
{
    return {120, heightForWidth(120)};
}

// Runs place() with the same widths, font and line heights as heightForWidth, so the chips fall
// within the height the header asked for. The symbol is drawn in the bold font whose height
// lineHeights() reports.
void ForecastRegistryCardHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(theme.onSurface);
    const QFontMetrics symbolMetrics(bold);
    painter.drawText(QRect(kPadding, kPadding, width() - 2 * kPadding, symbolMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     symbolMetrics.elidedText(m_symbol, Qt::ElideRight, width() - 2 * kPadding + kTextSlack));
    QList<QRect> rects;
    place(chipWidths(m_chips, font()), width(), lineHeights(font()), &rects);
    const QFont small = chipFont(font());
    const QFontMetrics metrics(small);
    painter.setFont(small);
    // place() appended one rect per chip in the same order, so the index is valid for both lists.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        paintChip(painter, rects[i], m_chips[i], metrics);
    // Drawn last, so the ring lies over the chips; the inset of two keeps its two-pixel pen inside
    // the widget.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.primary, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
    }
}

// Acts on release and only while the pointer is still inside, so a press can be taken back by
// dragging off the header.
void ForecastRegistryCardHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT toggled();
}

// Handled keys return without calling the base class. Others go to QWidget, which ignores them so
// that a parent can use them, for instance to scroll.
void ForecastRegistryCardHeader::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT toggled();
        return;
    }
    QWidget::keyPressEvent(event);
}

ForecastRegistryChipRow::ForecastRegistryChipRow(const QString &title, QList<ForecastRegistryCardHeader::Chip> chips,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_chips(std::move(chips))
{
    setAccessibleName(title);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Treats the title as the first item of the flow, so rects[0] is the title and chip i is at i + 1.
// With width 320, a title of 150 and two chips of 90, the second chip would end at 342 and moves
// to the next row; rows 20 high then give 26 + 20 = 46 in total.
int ForecastRegistryChipRow::place(int width, QList<QRect> *rects) const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titleMetrics(bold);
    const QFontMetrics chipMetrics(ForecastRegistryCardHeader::chipFont(font()));
    const int chipHeight = chipMetrics.height() + 2 * kChipPadY;
    // Title and chips share one row height, the taller of the two, so they line up wherever the
    // wrap falls.
    const int rowHeight = std::max(chipHeight, titleMetrics.height());
    QList<int> widths{std::min(width, titleMetrics.horizontalAdvance(m_title) + kTextSlack)};
    for (const ForecastRegistryCardHeader::Chip &chip : m_chips)
        widths.append(std::min(width, chipMetrics.horizontalAdvance(chip.text) + 2 * kChipPadX + kTextSlack));
    int x = 0;
    int y = 0;
    for (const int itemWidth : widths) {
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            y += rowHeight + kChipGap;
        }
        if (rects)
            rects->append(QRect(x, y, itemWidth, rowHeight));
        x += itemWidth + kChipGap;
    }
    return y + rowHeight;
}

// A width of zero or less is raised to one, so the items never get a negative width while being
// measured.
int ForecastRegistryChipRow::heightForWidth(int width) const
{
    return place(std::max(1, width), nullptr);
}

QSize ForecastRegistryChipRow::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QSize ForecastRegistryChipRow::minimumSizeHint() const
{
    return {120, heightForWidth(120)};
}

void ForecastRegistryChipRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QList<QRect> rects;
    place(width(), &rects);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(appliedTheme().onSurface);
    painter.drawText(rects[0], Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(m_title, Qt::ElideRight, rects[0].width()));
    const QFont small = ForecastRegistryCardHeader::chipFont(font());
    const QFontMetrics metrics(small);
    painter.setFont(small);
    // The offset of one skips the title's rect.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        paintChip(painter, rects[i + 1], m_chips[i], metrics);
}

// text() reads the member, which is already filled; the parameter has been moved from by then. Cut
// lines get a fixed vertical policy since their height depends on their number alone, while
// wrapped lines ask for height-for-width.
ForecastRegistryLines::ForecastRegistryLines(QStringList lines, Wrap wrap, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_lines(std::move(lines))
    , m_wrap(wrap)
    , m_colour(colour)
{
    setAccessibleName(text());
    QSizePolicy policy(QSizePolicy::Preferred, wrap == Wrapped ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wrap == Wrapped);
    setSizePolicy(policy);
}

// Fills a cache for a single width and returns at once when asked for it again. It is const
// because size questions are const, hence the mutable members. The y runs on across all the texts,
// so each line's position is already relative to the widget and not to its own text.
void ForecastRegistryLines::layOut(int width) const
{
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    m_layouts.clear();
    qreal y = 0;
    for (const QString &text : m_lines) {
        auto layout = std::make_unique<QTextLayout>(text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        // createLine returns an invalid line once the text is used up. The width must be set
        // before the height is read, as setting it decides which characters the line holds.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, y));
            // The line's own height: a fallback font (Chinese) stands taller than the widget's.
            y += line.height();
        }
        layout->endLayout();
        m_layouts.push_back(std::move(layout));
    }
    // Rounded up so the last line is not clipped: a sum of 51.6 becomes 52.
    m_laidOutHeight = int(std::ceil(y));
}

int ForecastRegistryLines::heightForWidth(int width) const
{
    if (m_wrap == Cut)
        return sizeHint().height();
    layOut(width);
    return m_laidOutHeight;
}

// Cut lines need the line count times the line spacing, so 5 lines at 16 take 80. paintEvent steps
// by the same spacing.
QSize ForecastRegistryLines::sizeHint() const
{
    if (m_wrap == Wrapped)
        return {320, heightForWidth(320)};
    return {120, int(m_lines.size()) * QFontMetrics(font()).lineSpacing()};
}

QSize ForecastRegistryLines::minimumSizeHint() const
{
    return m_wrap == Wrapped ? QSize(60, heightForWidth(60)) : sizeHint();
}

// The cached layouts hold the old font. -1 matches no real width, so the next layOut builds them
// again.
void ForecastRegistryLines::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_laidOutWidth = -1;
    QWidget::changeEvent(event);
}

void ForecastRegistryLines::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(m_colour.isValid() ? m_colour : appliedTheme().onSurface);
    if (m_wrap == Wrapped) {
        // Needed even after a size question: the cache may hold the layouts for a hint's width,
        // such as 60 or 320, instead of the real one.
        layOut(width());
        // Drawn at the origin because layOut stored positions relative to the widget; an offset
        // here would be added twice.
        for (const std::unique_ptr<QTextLayout> &layout : m_layouts)
            layout->draw(&painter, QPointF(0, 0));
        return;
    }
    const QFontMetrics metrics(font());
    const int step = metrics.lineSpacing();
    const int first = std::max(0, event->rect().top() / step);
    const int last = std::min<int>(int(m_lines.size()) - 1, event->rect().bottom() / step);
    for (int i = first; i <= last; ++i)
        painter.drawText(QRect(0, i * step, width(), step), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(m_lines[i], Qt::ElideRight, width()));
}

// A promising horizon shows its quality, another its variant, each after the formatted minutes.
// The tones are resolved now and stored in the chips, so the chips keep them until they are made
// again.
QList<ForecastRegistryCardHeader::Chip> registryHeaderChips(const QJsonObject &coin)
{
    const AppLocalizations &l = AppLocalizations::current();
    const MarketColors colors;
    const QColor muted = appliedTheme().onSurfaceVariant;
    QList<ForecastRegistryCardHeader::Chip> chips;
    for (const QJsonObject &horizon : registryHorizonsOf(coin)) {
        const qint64 minutes = *horizonMinutesOf(horizon.value(u"horizon_minutes"_s));
        const QString label = isPromising(horizon) ? forecastQualityLabel(horizon.value(u"quality"_s), l)
                                                   : forecastVariantLabel(horizon.value(u"variant"_s), l);
        chips.append({formatHorizonMinutes(minutes) + u" · "_s + label, registryHeaderChipColor(horizon, colors, muted)});
    }
    return chips;
}

// For a caller without prepared chips; the other constructor lets a list reuse the chips it has
// already made for measuring.
ForecastRegistryCard::ForecastRegistryCard(const QJsonObject &coin, QWidget *parent)
    : ForecastRegistryCard(coin, registryHeaderChips(coin), parent)
{
}

// Makes the header only, so a collapsed card stays cheap. The coin is kept because the body is
// built from it later, and the symbol goes into the object name that the card's children extend.
ForecastRegistryCard::ForecastRegistryCard(const QJsonObject &coin, QList<ForecastRegistryCardHeader::Chip> chips,
                                           QWidget *parent)
    : QWidget(parent)
    , m_coin(coin)
{
    const QString symbol = coin.value(u"symbol"_s).toString();
    setObjectName(u"forecast-registry-"_s + symbol);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ForecastRegistryCardHeader(symbol, std::move(chips), this);
    m_header->setObjectName(objectName() + u"-header"_s);
    connect(m_header, &ForecastRegistryCardHeader::toggled, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(m_header);
}

void ForecastRegistryCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Two fills rather than a stroked outline: a tall card's antialiased stroke costs more.
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.outlineVariant);
    // The second fill is inset by one pixel with a radius one smaller, which leaves an even
    // one-pixel border of the first colour.
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    painter.setBrush(theme.surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
}

// Setting the state it already has does nothing and emits nothing. The signal comes last, after
// the content has been built and shown or hidden, so a receiver that measures the card at once
// gets the new height. Collapsing only hides the content, and the next opening reuses it.
void ForecastRegistryCard::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    if (expanded && !m_content)
        buildContent();
    if (m_content)
        m_content->setVisible(expanded);
    Q_EMIT expandedChanged(expanded);
}

// Runs once per card, from setExpanded while m_content is still null. Texts and the muted tone are
// read here, so they stay as they were at the first opening.
void ForecastRegistryCard::buildContent()
{
    const AppLocalizations &l = AppLocalizations::current();
    const MarketColors colors;
    const QColor muted = appliedTheme().onSurfaceVariant;
    m_content = new QWidget(this);
    m_content->setObjectName(objectName() + u"-content"_s);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(kPadding, 0, kPadding, kPadding);
    column->setSpacing(4);
    const QJsonValue trained = m_coin.value(u"trained_at"_s);
    auto *active = new ForecastRegistryLines({registryText::activeLine(l, shortVersionText(m_coin.value(u"active_version"_s)),
                                                                       jsonTextForm(trained).value_or(u"—"_s))},
                                             ForecastRegistryLines::Wrapped, {}, m_content);
    active->setObjectName(objectName() + u"-active"_s);
    column->addWidget(active);
    // The dereference relies on registryHorizonsOf having kept only horizons whose minutes can be
    // read.
    for (const QJsonObject &horizon : registryHorizonsOf(m_coin))
        column->addWidget(horizonBlock(horizon, *horizonMinutesOf(horizon.value(u"horizon_minutes"_s)), l, colors, muted,
                                       m_content));

    column->addWidget(smallHeading(registryText::recentVersions(l), m_content));
    QStringList versions;
    for (const QJsonValue &item : m_coin.value(u"versions"_s).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject version = item.toObject();
        QStringList qualities;
        const QJsonObject quality = version.value(u"quality"_s).toObject();
        // The decoded map has lost the sent order; horizons read best shortest first.
        QStringList keys = quality.keys();
        // Keys come back sorted as text, so 15, 240, 60 must be put in number order as 15, 60,
        // 240. A key that is not a number counts as 0 and goes to the front.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
        for (const QString &key : keys)
            qualities.append(key + u"m "_s + forecastQualityLabel(quality.value(key), l));
        // The dot marks the active version and needs a JSON true; a 1 or the text "true" does not
        // set it. A missing trained_at leaves its place empty.
        versions.append(shortVersionText(version.value(u"version"_s)) + u"  "_s
                        + jsonTextForm(version.value(u"trained_at"_s)).value_or(QString())
                        + (version.value(u"active"_s) == QJsonValue(true) ? u"  ●"_s : QString()) + u"  "_s
                        + qualities.join(u" · "_s));
    }
    if (!versions.isEmpty()) {
        auto *versionLines = new ForecastRegistryLines(versions, ForecastRegistryLines::Wrapped, {}, m_content);
        versionLines->setObjectName(objectName() + u"-versions"_s);
        column->addWidget(versionLines);
    }

    column->addWidget(smallHeading(registryText::events(l), m_content));
    QStringList events;
    for (const QJsonValue &item : m_coin.value(u"events"_s).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject event = item.toObject();
        // Unlike a horizon block, an event without readable minutes is kept and shows a dash in
        // their place.
        const std::optional<qint64> minutes = horizonMinutesOf(event.value(u"horizon_minutes"_s));
        events.append(jsonTextForm(event.value(u"created_at"_s)).value_or(QString()) + u"  "_s
                      + (minutes ? formatHorizonMinutes(*minutes) : u"—"_s) + u' '
                      + forecastRegistryEventLabel(event.value(u"event_type"_s), l));
    }
    // An empty history still gets a line, in the muted tone, so the heading does not stand over
    // nothing. Real events pass an invalid colour and take the theme's text colour.
    const bool none = events.isEmpty();
    auto *eventLines = new ForecastRegistryLines(none ? QStringList{registryText::noEvents(l)} : events,
                                                 ForecastRegistryLines::Cut,
                                                 none ? appliedTheme().onSurfaceVariant : QColor(), m_content);
    eventLines->setObjectName(objectName() + u"-events"_s);
    column->addWidget(eventLines);
    // The cast holds because the constructor installed a QVBoxLayout; the content lands below the
    // header.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_content);
}

} // namespace vantorel
