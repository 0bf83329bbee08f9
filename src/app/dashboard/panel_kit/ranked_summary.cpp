/*
 * Shows one side's rows as a scrolling list of numbered tiles under a two-way side selector. A
 * spec comes in through the constructor or setSpec(), and render() turns it into widgets inside a
 * keyed slot, in a compact or full form chosen by the window's size. A click on the selector only
 * calls back to the owner, and the shown side moves when a new spec arrives. Each tile picks its
 * own form by its own width, not the window's, and rebuilds its body when that width crosses the
 * limit. Taps and keys on a tile go straight to the row's callback.
 */
#include "dashboard/panel_kit/ranked_summary.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "foundation/widgets/focus_ring.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Handed as a pair to MarketColors, which gives back the colour for a rising or a falling market.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xFF, 0x52, 0x52);

QString aboutTitle()
{
    return pickText(u"About this view", u"Tentang paparan ini", u"关于此视图", u"關於此檢視");
}

// Works on its own copy, so the caller's colour keeps its alpha. The range is 0 to 1.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Layout form and font scaling follow the top-level window, not the widget itself. A widget
// without a parent is its own window, so the fallback of 1200 by 800 serves only a null pointer.
QSizeF screenOf(const QWidget *widget)
{
    const QWidget *top = widget ? widget->window() : nullptr;
    return top ? QSizeF(top->size()) : QSizeF(1200, 800);
}

// A small caption over a bold value. Both are forced to plain text so that markup characters in
// the data show as they are.
QWidget *metricCell(const RankedSummaryMetric &metric, QSizeF screen, QWidget *parent, bool wraps = false)
{
    const ThemeTokens &theme = appliedTheme();
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto *label = new QLabel(metric.label, cell);
    label->setTextFormat(Qt::PlainText);
    QFont small = label->font();
    small.setPixelSize(qRound(scaledFontSize(screen, 10)));
    label->setFont(small);
    label->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
    // An ignored width hint keeps a long text from widening the row; the cell takes the width its
    // layout hands out, by stretch or as a fixed width.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *value = new QLabel(metric.value, cell);
    value->setTextFormat(Qt::PlainText);
    QFont bold = value->font();
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(qRound(scaledFontSize(screen, 11)));
    value->setFont(bold);
    // A metric with no tone set holds an invalid QColor and falls back to the normal text colour.
    value->setStyleSheet(u"color: %1;"_s.arg(metric.tone.isValid() ? metric.tone.name() : theme.onSurface.name()));
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A long highlight (a list of counts) wraps rather than losing its end at the row's edge.
    value->setWordWrap(wraps);
    column->addWidget(label);
    column->addWidget(value);
    return cell;
}
} // namespace

RankedSummary::RankedSummary(RankedSummarySpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
{
    setObjectName(m_spec.id + u"-summary"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because the scroll area takes ownership in setWidget().
    m_content = new KeyedSlot();
    scroll->setWidget(m_content);
    column->addWidget(scroll);
    render();
}

// The slot is cleared first because the key made in render() holds only the side, the layout form
// and the two counts. A new spec with other rows but the same counts gives an equal key, so the
// key alone cannot tell that the content changed.
void RankedSummary::setSpec(RankedSummarySpec spec)
{
    m_spec = std::move(spec);
    m_content->clear();
    render();
}

// Rebuilds only when the window has passed between the compact and the full form; other resizes
// are left to the layouts and the tiles.
void RankedSummary::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isCompactLayout(screenOf(this)) != m_compact)
        render();
}

// Settles the layout form, then gives the slot a key and a function that builds the whole content
// from m_spec. m_compact is set nowhere else, so it is the form last rendered, which resizeEvent()
// compares against.
void RankedSummary::render()
{
    m_compact = isCompactLayout(screenOf(this));
    // Any side other than exactly BULLISH is treated as bearish, here and in the selector below.
    const bool bullish = m_spec.side == u"BULLISH";
    // For a compact layout with 5 bullish and 3 bearish rows the key is BULLISH|1|5|3.
    const QString key = m_spec.side + u'|' + QString::number(m_compact) + u'|'
                        + QString::number(m_spec.bullish.size()) + u'|' + QString::number(m_spec.bearish.size());
    m_content->setContent(key, [this, bullish] {
        const ThemeTokens &theme = appliedTheme();
        const MarketColors colors;
        const QColor sideColor = bullish ? colors.risingColor(kGreen, kRed) : colors.fallingColor(kGreen, kRed);
        const QString sideText = bullish ? u"bullish"_s : u"bearish"_s;
        const QList<RankedSummaryRow> &rows = bullish ? m_spec.bullish : m_spec.bearish;
        auto *box = new QWidget();
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The header is a function, so every build can ask for a widget of its own.
        if (m_spec.header) {
            column->addWidget(m_spec.header());
            column->addSpacing(8);
        }
        // The side selector: both counts, whichever side is shown.
        auto *selectorLine = new QHBoxLayout();
        auto *selector = new QWidget(box);
        selector->setObjectName(m_spec.id + u"-summary-side-selector"_s);
        auto *segments = new QHBoxLayout(selector);
        segments->setContentsMargins(0, 0, 0, 0);
        segments->setSpacing(0);
        // With no label function a side shows just its number, so 12 rows read 12.
        const struct
        {
            QString value;
            Glyph glyph;
            QString label;
        } sides[] = {
            {u"BULLISH"_s, Glyph::KeyboardArrowUp,
             m_spec.bullishLabel ? m_spec.bullishLabel(int(m_spec.bullish.size())) : QString::number(m_spec.bullish.size())},
            {u"BEARISH"_s, Glyph::KeyboardArrowDown,
             m_spec.bearishLabel ? m_spec.bearishLabel(int(m_spec.bearish.size())) : QString::number(m_spec.bearish.size())},
        };
        for (const auto &side : sides) {
            auto *segment = new QToolButton(selector);
            segment->setObjectName(m_spec.id + u"-summary-side:"_s + side.value);
            segment->setCheckable(true);
            // The second test marks the bearish segment for an unknown side too, in step with the
            // rows chosen above.
            segment->setChecked(side.value == m_spec.side || (side.value == u"BEARISH" && !bullish));
            segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            segment->setIcon(glyphIcon(side.glyph, theme.onSurface));
            segment->setText(side.label);
            segment->setStyleSheet(u"QToolButton { border: 1px solid %1; padding: 3px 10px; }"
                                   " QToolButton:checked { background: %2; }"_s.arg(
                                       theme.outline.name(), theme.secondaryContainer.name()));
            // Copied because side refers into a local array that is gone by the time of a click.
            const QString value = side.value;
            // A checkable button has already toggled itself when clicked arrives, so the check is
            // first set back to match the spec. The callback runs for a click on the current side
            // as well.
            connect(segment, &QToolButton::clicked, this, [this, value, segment] {
                // The selector moves when the panel passes the side back.
                segment->setChecked(value == m_spec.side);
                if (m_spec.onSideChanged)
                    m_spec.onSideChanged(value);
            });
            segments->addWidget(segment);
        }
        selectorLine->addWidget(selector, 0, Qt::AlignLeft);
        selectorLine->addStretch(1);
        if (m_compact) {
            auto *about = new QToolButton(box);
            about->setObjectName(m_spec.id + u"-summary-about"_s);
            about->setIcon(glyphIcon(Glyph::HelpOutline, theme.onSurfaceVariant));
            about->setToolTip(aboutTitle());
            about->setAutoRaise(true);
            connect(about, &QToolButton::clicked, this, &RankedSummary::showAbout);
            selectorLine->addWidget(about);
        }
        column->addLayout(selectorLine);
        if (!m_compact) {
            column->addSpacing(10);
            auto *description = new QLabel(m_spec.description, box);
            description->setObjectName(m_spec.id + u"-summary-description"_s);
            description->setWordWrap(true);
            description->setTextFormat(Qt::PlainText);
            QFont small = description->font();
            small.setPointSizeF(small.pointSizeF() * 0.9);
            description->setFont(small);
            description->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
            column->addWidget(description);
        }
        column->addSpacing(12);
        // With no rows the loop further down adds nothing, so this placeholder is all that follows
        // the selector.
        if (rows.isEmpty()) {
            auto *empty = new QLabel(m_spec.emptyText, box);
            empty->setObjectName(m_spec.id + u"-summary-empty-"_s + sideText);
            empty->setAlignment(Qt::AlignCenter);
            empty->setWordWrap(true);
            empty->setMinimumHeight(56);
            empty->setStyleSheet(u"QLabel { background: %1; border: 1px solid %2; border-radius: 8px; padding: 12px; }"_s.arg(
                withAlpha(theme.surfaceContainerHighest, 0.3).name(QColor::HexArgb), theme.outlineVariant.name()));
            column->addWidget(empty);
        }
        for (int i = 0; i < rows.size(); ++i) {
            // Ranks start at 1 and follow the order of the list; nothing is sorted here.
            auto *tile = new RankedSummaryTile(rows.at(i), i + 1, sideColor, box);
            tile->setObjectName(m_spec.id + u"-summary-"_s + sideText + u'-' + rows.at(i).name);
            column->addWidget(tile);
            if (i + 1 < rows.size())
                column->addSpacing(8);
        }
        // Takes up the spare height so that a short list stays at the top.
        column->addStretch(1);
        return box;
    });
}

void RankedSummary::showAbout()
{
    auto *dialog = new QDialog();
    dialog->setObjectName(m_spec.id + u"-summary-about-dialog"_s);
    dialog->setWindowTitle(aboutTitle());
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(aboutTitle(), dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    auto *text = new QLabel(m_spec.description);
    text->setObjectName(m_spec.id + u"-summary-about-text"_s);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    scroll->setWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *done = buttons->addButton(pickText(u"Done", u"Selesai", u"完成", u"完成"), QDialogButtonBox::AcceptRole);
    done->setObjectName(m_spec.id + u"-summary-about-done"_s);
    connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(title);
    column->addWidget(scroll, 1);
    column->addWidget(buttons);
    // The dialog has no parent, so its lifetime is settled here. A current navigator is handed the
    // dialog to show; without one it is set to delete itself on closing, and open() returns at
    // once rather than blocking.
    if (Navigator *navigator = Navigator::current()) {
        navigator->showDialog(dialog);
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

RankedSummaryTile::RankedSummaryTile(RankedSummaryRow row, int rank, QColor sideColor, QWidget *parent)
    : QWidget(parent)
    , m_row(std::move(row))
    , m_rank(rank)
    , m_side(sideColor)
{
    setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    // Only a row with a tap action gets the hand cursor, keyboard focus and an accessible name.
    if (m_row.onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(m_row.name);
    }
    // Before the first layout pass width() is only Qt's default, so this may build the wrong form;
    // resizeEvent() corrects it when the real width arrives.
    build(width() >= kWideWidth);
}

// Rebuilds the body only when the form changes: going from 619 to 620 does, going from 620 to 700
// does not. In the narrow form the badges are capped again instead, so at a width of 500 they get
// at most 250.
void RankedSummaryTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideWidth;
    if (wide != m_wide || !m_built)
        build(wide);
    else if (!wide && m_narrowBadges)
        m_narrowBadges->setMaximumWidth(std::max(0, width() / 2));
}

// Replaces the whole body. The disc, title and badges are made first for both forms, then placed
// by one of two layouts, the narrow one returning early.
void RankedSummaryTile::build(bool wide)
{
    m_wide = wide;
    m_built = true;
    // Cleared by hand because the old body is deleted later, and until then the QPointer would
    // still point at its badges.
    m_narrowBadges = nullptr;
    // Hidden at once so that it does not show beside the new body, but deleted only back in the
    // event loop, since a rebuild can run inside event handling.
    if (m_body) {
        layout()->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    const ThemeTokens &theme = appliedTheme();
    const QSizeF screen = screenOf(this);
    const QString &name = m_row.name;

    auto *disc = new QLabel(QString::number(m_rank), m_body);
    disc->setObjectName(u"summary-row-rank:"_s + name);
    disc->setFixedSize(28, 28);
    disc->setAlignment(Qt::AlignCenter);
    QFont discFont = disc->font();
    discFont.setWeight(QFont::Bold);
    disc->setFont(discFont);
    // A radius of 14 on a 28 pixel square makes a circle. HexArgb keeps the alpha, which a plain
    // name() would drop.
    disc->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 14px; }"_s.arg(
        withAlpha(m_side, 0.14).name(QColor::HexArgb), m_side.name()));

    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(4);
    // A missing subtitle and an empty one look the same: BTC stands alone. With 4h as the subtitle
    // the title reads BTC · 4h.
    const QString subtitle = m_row.subtitle.value_or(QString());
    auto *title = new QLabel(subtitle.isEmpty() ? name : name + u" · "_s + subtitle, m_body);
    title->setObjectName(u"summary-row-name:"_s + name);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::Bold);
    titleFont.setPixelSize(qRound(scaledFontSize(screen, 14)));
    title->setFont(titleFont);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(title, 1);
    if (m_row.showChartButton)
        titleRow->addWidget(new OpenInMyChartButton(name, m_row.timeframe, 14, m_body));

    QWidget *badges = nullptr;
    // The row keeps functions rather than widgets, so each rebuild can make new badges for the new
    // body.
    if (!m_row.badges.isEmpty()) {
        badges = new QWidget(m_body);
        badges->setObjectName(u"summary-row-badges:"_s + name);
        auto *flow = new CenteredFlowLayout(badges, 6, 4);
        for (const auto &make : m_row.badges)
            flow->addWidget(make());
    }

    // Narrow form: disc, title and badges on the first line, then the metrics side by side, then
    // the highlight across the full width.
    if (!wide) {
        auto *column = new QVBoxLayout(m_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *first = new QHBoxLayout();
        first->addWidget(disc);
        first->addSpacing(9);
        first->addLayout(titleRow, 1);
        if (badges) {
            first->addSpacing(8);
            // Half the row: set again as the row takes its width, which it has not yet here.
            badges->setMaximumWidth(std::max(0, width() / 2));
            // Remembered so that resizeEvent() can renew the cap.
            m_narrowBadges = badges;
            first->addWidget(badges, 0, Qt::AlignRight);
        }
        column->addLayout(first);
        if (!m_row.metrics.isEmpty()) {
            column->addSpacing(8);
            auto *metrics = new QHBoxLayout();
            metrics->setSpacing(8);
            // The same stretch for each cell shares the width evenly, which works because the
            // cells ignore the width of their texts.
            for (const RankedSummaryMetric &metric : m_row.metrics)
                metrics->addWidget(metricCell(metric, screen, m_body), 1);
            column->addLayout(metrics);
        }
        if (m_row.highlight) {
            column->addSpacing(6);
            column->addWidget(metricCell(*m_row.highlight, screen, m_body, true));
        }
        return;
    }
    auto *line = new QHBoxLayout(m_body);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto *lead = new QHBoxLayout();
    lead->addWidget(disc, 0, Qt::AlignTop);
    lead->addSpacing(9);
    auto *titleColumn = new QVBoxLayout();
    titleColumn->addLayout(titleRow);
    if (badges) {
        titleColumn->addSpacing(3);
        titleColumn->addWidget(badges, 0, Qt::AlignLeft);
    }
    lead->addLayout(titleColumn, 1);
    line->addLayout(lead, 2);
    line->addSpacing(16);
    // The metric cells take a fixed width scaled to the window. What is left goes 2 to 3 between
    // the lead and the highlight, so 500 spare pixels give about 200 and 300.
    const int cellWidth = qRound(wideLayoutScale(screen, 104));
    for (const RankedSummaryMetric &metric : m_row.metrics) {
        QWidget *cell = metricCell(metric, screen, m_body);
        cell->setFixedWidth(cellWidth);
        line->addWidget(cell);
        line->addSpacing(12);
    }
    auto *highlight = new QHBoxLayout();
    if (m_row.highlight)
        highlight->addWidget(metricCell(*m_row.highlight, screen, m_body, true));
    line->addLayout(highlight, 3);
    if (m_row.onTap) {
        auto *chevron = new QLabel(m_body);
        chevron->setObjectName(u"summary-row-chevron:"_s + name);
        chevron->setPixmap(glyphIcon(Glyph::KeyboardDoubleArrowRight, theme.onSurfaceVariant).pixmap(18, 18));
        line->addWidget(chevron);
    }
}

void RankedSummaryTile::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The tile receives the release even when the pointer was dragged off it, so the position is
    // tested: letting go outside cancels the tap.
    if (m_row.onTap && rect().contains(event->position().toPoint()))
        m_row.onTap();
}

void RankedSummaryTile::keyPressEvent(QKeyEvent *event)
{
    // A handled key returns without the base class, whose default ignores the event and so passes
    // it on to the parent. With no tap action every key goes that way.
    if (m_row.onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_row.onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RankedSummaryTile::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(m_side, 0.45), 1));
    painter.setBrush(withAlpha(appliedTheme().surfaceContainerHighest, 0.3));
    // Moved in by half a pixel so that the 1 pixel outline lies on whole pixels and stays inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Ended first because the focus ring is drawn from the widget, and Qt permits only one active
    // painter on a device at a time.
    painter.end();
    paintFocusRing(this);
}

} // namespace vantorel
