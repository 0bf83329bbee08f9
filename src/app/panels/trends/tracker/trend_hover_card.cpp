/*
 * Turns one hovered reading into six label and value lines and shows them in a rounded card at an
 * anchor point. showReading drives it: it asks trendHoverLines for the pairs, writes them into
 * labels made once in the constructor, then resizes, places and raises the card. m_layout keeps
 * the last anchor, which place() uses to move the card within its parent, and m_texts keeps the
 * same lines as plain strings for lines(). The card starts hidden and showReading makes it
 * visible.
 */
#include "panels/trends/tracker/trend_hover_card.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "alerts/price_text.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/value_readers.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/trend_metric_label.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kMargin = 8;
constexpr int kCorner = 8;
// Must match the number of pairs trendHoverLines returns, since showReading indexes that list up
// to kLines. kScoreLine is the zero-based place of the bullish, bearish or neutral pair, so
// reordering the pairs means changing it too.
constexpr int kLines = 6;
constexpr int kScoreLine = 2;
} // namespace

QList<std::pair<QString, QString>> trendHoverLines(const QJsonObject &row, const QJsonObject &reading, int)
{
    const double value = asDoubleOrZero(reading.value(u"value"_s).toVariant());
    const QString side = value > 0 ? trendText::bullish() : value < 0 ? trendText::bearish() : trendText::neutral();
    // The plus sign is added by hand because a negative number brings its own minus: 12 gives
    // "+12", -12 gives "-12" and 0 gives "0".
    return {
        {trendText::time(),
         trendFieldPresent(reading, u"timestamp"_s) ? trendTextOf(reading.value(u"timestamp"_s)) : u"-"_s},
        {trendText::price(),
         trendFieldPresent(reading, u"price"_s) ? formatPrice(reading.value(u"price"_s).toVariant()) : u"-"_s},
        {side, (value > 0 ? u"+"_s : QString()) + trendWhole(value)},
        {trendText::peak(), trendWhole(asDoubleOrZero(row.value(u"peak"_s).toVariant()))},
        {trendText::trough(), trendWhole(asDoubleOrZero(row.value(u"trough"_s).toVariant()))},
        {trendText::trendChanges(), QString::number(asIntOrZero(row.value(u"flips"_s).toVariant()))},
    };
}

TrendHoverCard::TrendHoverCard(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"trend-tracker-hover-card"_s);
    // The card can lie under the cursor; without this it would take the mouse moves meant for the
    // widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(1);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    column->addWidget(m_title);
    column->addSpacing(3);
    for (int i = 0; i < kLines; ++i) {
        auto *line = new TrendMetricLabel(QString(), QString(), true, QColor(), this);
        m_lines.append(line);
        column->addWidget(line);
    }
    hide();
}

void TrendHoverCard::showReading(const QJsonObject &row, const QJsonObject &reading, QPointF anchor, bool compact)
{
    const AppLocalizations &l = AppLocalizations::current();
    const QSizeF screen = windowLayoutSize(this);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(scaledFontSize(screen, 10));
    // Skipping an equal font spares the label a font change on each hover.
    if (m_title->font() != titleFont)
        m_title->setFont(titleFont);
    m_title->setText(trendTextOf(row.value(u"symbol"_s)) + u" · "_s
                     + macroTrendLabel(trendTextOf(row.value(u"trend"_s)), l));
    const QList<std::pair<QString, QString>> lines = trendHoverLines(row, reading);
    const double size = compact ? 10 : 12;
    const QColor score = scoreToneColor(asDoubleOrZero(reading.value(u"value"_s).toVariant()));
    m_texts.clear();
    for (int i = 0; i < kLines; ++i) {
        m_texts.append(lines[i].first + u' ' + lines[i].second);
        m_lines[i]->setPointSize(size * 0.75); // the sizes are given in pixels at 96 dpi
        m_lines[i]->setParts(lines[i].first, lines[i].second, i == kScoreLine ? score : QColor());
    }
    // The size must be settled before place() runs, since the position depends on it.
    adjustSize();
    const HoverCardLayout next{.anchor = anchor, .margin = kMargin};
    // Compared before m_layout is overwritten. A hidden card is placed again even at the same
    // anchor, because its parent may have changed size meanwhile.
    const bool moves = !m_layout || next.movesFrom(*m_layout) || isHidden();
    m_layout = next;
    if (moves)
        place();
    QFrame::show();
    raise();
}

void TrendHoverCard::place()
{
    if (!m_layout || !parentWidget())
        return;
    move(m_layout->position(QSizeF(parentWidget()->size()), QSizeF(size())).toPoint());
}

QStringList TrendHoverCard::lines() const
{
    return m_texts;
}

QString TrendHoverCard::title() const
{
    return m_title->text();
}

void TrendHoverCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.surfaceContainer;
    fill.setAlphaF(0.97f);
    p.setBrush(fill);
    p.setPen(QPen(theme.outlineVariant.isValid() ? theme.outlineVariant : theme.outline, 1));
    // The half-pixel inset keeps the one-pixel outline, which is centred on its path, inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
}

} // namespace vantorel
