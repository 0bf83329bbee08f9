/*
 * Shows how current the data on screen is as one row of mark, text, refresh time, spinner and
 * retry button, with a thin progress bar under it. All state comes in through setModel, which
 * compares a text key of what it would show with the last one and returns early when they match;
 * otherwise it pushes every part to its child widget. The mark and the bar paint themselves: their
 * setters only store a value and ask for a repaint. The clock beside the refresh time depends on
 * how the chip is drawn at the current width, so placeClock runs after a model change and after a
 * resize.
 */
#include "panels/scanner/intelligence/freshness/data_freshness_line.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/panel_meta_chip.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/line_clamp_label.h"
#include "panels/scanner/intelligence/intelligence_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIcon = 16;
const QColor kAmber(0xFFFFC107);
} // namespace

FreshnessMark::FreshnessMark(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kIcon, kIcon);
}

void FreshnessMark::setKind(Kind kind)
{
    m_kind = kind;
    update();
}

// Fresh leaves the switch and takes the user's rising colour, so it is green or red by the market
// colour setting, while stale and failed have colours of their own.
QColor FreshnessMark::color() const
{
    switch (m_kind) {
    case Kind::Failed:
        return appliedTheme().error;
    case Kind::Stale:
        return kAmber;
    case Kind::Fresh:
        break;
    }
    return MarketColors().risingColor(QColor(0xFF22C55E), QColor(0xFFEF4444));
}

void FreshnessMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = color();
    if (m_kind == Kind::Stale) {
        // The glyph brings its own shape and tint, so this case returns before the pen for the
        // hand-drawn marks is set up.
        glyphIcon(Glyph::Schedule, tone).paint(&painter, rect());
        return;
    }
    // Drawn on a 16-unit grid.
    QPen pen(tone, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    if (m_kind == Kind::Failed) {
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.drawLine(QPointF(8, 4.8), QPointF(8, 8.8));
        // The dot is filled without a pen, since the 1.5 wide stroke would add 0.75 to its 0.95
        // radius.
        painter.setBrush(tone);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(8, 11.2), 0.95, 0.95);
        return;
    }
    // Arc angles count counter-clockwise from three o'clock, so the negative sweeps run clockwise
    // over the top. The left arc goes from its bottom (4, 13) to its top (4, 6.5), the middle one
    // makes the crown from 160 to 10 degrees, and the right one ends at (12.25, 13). Since arcTo
    // joins each arc to the last point with a line, closing the path gives the flat base at y =
    // 13.
    QPainterPath cloud;
    cloud.moveTo(4.5, 13);
    cloud.arcTo(QRectF(0.75, 6.5, 6.5, 6.5), 270, -180);
    cloud.arcTo(QRectF(3.5, 2.5, 8, 8), 160, -150);
    cloud.arcTo(QRectF(9, 6, 6.5, 7), 90, -180);
    cloud.closeSubpath();
    painter.drawPath(cloud);
    painter.drawPolyline(QPolygonF({QPointF(5.6, 9.4), QPointF(7.3, 11), QPointF(10.6, 7.8)}));
}

RollupProgressBar::RollupProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RollupProgressBar::setFraction(double fraction)
{
    // The clamp keeps the fill inside the track: 1.2 paints a full bar, and -0.1 an empty one.
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

void RollupProgressBar::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.fillRect(rect(), theme.surfaceContainerHighest);
    // Painted over the full-width track, so the order matters. At a fraction of 0.25 a bar 200
    // wide is filled for 50.
    painter.fillRect(QRectF(0, 0, width() * m_fraction, height()), theme.primary);
}

DataFreshnessLine::DataFreshnessLine(std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
    , m_retry(std::move(retry))
{
    setObjectName(u"scanner-intelligence-freshness"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout();
    row->setSpacing(0);
    m_mark = new FreshnessMark(this);
    m_mark->setObjectName(u"scanner-intelligence-freshness-icon"_s);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    row->addSpacing(5);
    // The text has the row's only stretch, so it takes the spare width and keeps the parts after
    // it at the right edge.
    m_text = new LineClampLabel(2, this);
    m_text->setObjectName(u"scanner-intelligence-freshness-text"_s);
    // Plain text keeps characters such as < in the shown text from being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    m_clock = new QLabel(this);
    m_clock->setFixedSize(kIcon, kIcon);
    row->addWidget(m_clock, 0, Qt::AlignVCenter);
    row->addSpacing(4);
    m_refreshed = new PanelMetaChip(lastRefreshedLabel(), QString(), this);
    m_refreshed->setObjectName(u"scanner-intelligence-freshness-refreshed"_s);
    row->addWidget(m_refreshed, 0, Qt::AlignVCenter);
    m_spinner = new BusyIndicator(14, 2, this);
    m_spinner->setObjectName(u"scanner-intelligence-freshness-spinner"_s);
    row->addSpacing(8);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_retryButton = new QPushButton(this);
    m_retryButton->setObjectName(u"scanner-intelligence-freshness-retry"_s);
    m_retryButton->setProperty("role", u"text"_s);
    m_retryButton->setIconSize(QSize(kIcon, kIcon));
    // The callback may be empty, and calling an empty std::function would throw, hence the test.
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        if (m_retry)
            m_retry();
    });
    row->addWidget(m_retryButton, 0, Qt::AlignVCenter);
    column->addLayout(row);
    m_progress = new RollupProgressBar(this);
    m_progress->setObjectName(u"scanner-intelligence-freshness-progress"_s);
    column->addWidget(m_progress);
    // Gives the children a defined state before the first real model. The key built there contains
    // separators, so it differs from the empty m_modelKey and this call isn't skipped.
    setModel({}, false, false);
}

void DataFreshnessLine::setModel(const DataFreshness &freshness, bool refreshing, bool loading)
{
    const ThemeTokens &theme = appliedTheme();
    // The panel hands the line its model on every change of its state (a replay hover too):
    // the same line in the same language and theme is left as it is.
    const QString key = QStringList{QString::number(freshness.ageSeconds), QString::number(freshness.stale),
                                    QString::number(freshness.failed), freshness.ageText,
                                    freshness.lastRefreshed.value_or(u"-"_s),
                                    QString::number(freshness.progress.value_or(-1)), QString::number(refreshing),
                                    QString::number(loading), intelligenceText::dataAge(), theme.onSurface.name()}
                            .join(u'|');
    if (key == m_modelKey)
        return;
    m_modelKey = key;
    // A failure outranks staleness: when both flags are set, the mark shows Failed.
    m_mark->setKind(freshness.failed ? FreshnessMark::Kind::Failed
                    : freshness.stale ? FreshnessMark::Kind::Stale
                                      : FreshnessMark::Kind::Fresh);
    // After a failure the message replaces the age text altogether.
    m_text->setFullText(freshness.failed ? intelligenceText::updateFailed()
                                         : intelligenceText::dataAge() + u": "_s + freshness.ageText);
    // The label is set again as well as the value, because the language may have changed since the
    // chip was built.
    m_refreshed->setLabel(lastRefreshedLabel());
    m_refreshed->setValue(freshness.lastRefreshed.value_or(QString()));
    m_refreshed->setVisible(freshness.lastRefreshed.has_value());
    // The tint is baked into the pixmap, so it has to be drawn anew for the current theme.
    m_clock->setPixmap(glyphIcon(Glyph::Schedule, theme.onSurfaceVariant).pixmap(kIcon, kIcon));
    m_spinner->setVisible(refreshing);
    m_retryButton->setText(intelligenceText::retry());
    m_retryButton->setIcon(glyphIcon(Glyph::Refresh, theme.primary));
    m_retryButton->setVisible(freshness.failed);
    // While a load runs the button stays in place but can't be clicked, so a second retry can't be
    // started from here.
    m_retryButton->setEnabled(!loading);
    m_progress->setVisible(freshness.progress.has_value());
    m_progress->setFraction(freshness.progress.value_or(0));
    // Must come after the chip's visibility is set above, because placeClock reads it.
    placeClock();
}

void DataFreshnessLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeClock();
}

void DataFreshnessLine::placeClock()
{
    // Below 600 the chip is a clock already.
    m_clock->setVisible(m_refreshed->isVisibleTo(this) && !m_refreshed->showsIconOnly());
}

} // namespace vantorel
