/*
 * Draws one breakout episode as a card that can be refilled for another. The constructor builds
 * the layout and its child widgets once, and setEpisode then pushes the texts and colours of a
 * view into them. The stored view stays on as shared state: the coin link reads its symbol when
 * clicked, and paintEvent reads its direction colour to pick a face from the cache in
 * faceTemplate. Until setEpisode has run, the card has no chart button and its row is -1.
 */
#include "panels/scanner/lifecycle/breakout_episode_card.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QPixmap>
#include <QVBoxLayout>

#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "panels/scanner/lifecycle/breakout_card_parts.h"
#include "foundation/widgets/wrap_row_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// In logical pixels. faceTemplate paints the stripe this wide and setEpisode adds it to the left
// margin, so the content starts clear of it.
constexpr int kStripe = 3;
constexpr int kRadius = 10;

QIcon dotIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(4, 4, 8, 8));
    return QIcon(pixmap);
}

BreakoutLineChip *firstLineChip(const QString &key, QWidget *parent)
{
    auto *chip = new BreakoutLineChip(parent);
    chip->setObjectName(key);
    return chip;
}
} // namespace

BreakoutEpisodeCard::BreakoutEpisodeCard(std::function<void(const QString &)> onOpenReplay, QWidget *parent)
    : QWidget(parent)
    , m_onOpenReplay(std::move(onOpenReplay))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(10);
    m_badge = new DirectionBadge(this);
    row->addWidget(m_badge, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout();
    column->setSpacing(6);
    m_firstLine = new QWidget(this);
    auto *first = new WrapRowLayout(m_firstLine, 6, 4);
    m_link = new CoinLinkButton(m_firstLine);
    m_link->setObjectName(u"breakout-coin-link"_s);
    // The symbol is read at the click and not captured, so this one connection still fits after
    // the card is refilled. An empty symbol or an empty function makes the click do nothing.
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        // A copy: the owner's answer switches views and may rebuild this list.
        if (const auto open = m_onOpenReplay; open && !m_episode.symbol.isEmpty())
            open(m_episode.symbol);
    });
    first->addWidget(m_link);
    m_timeframe = firstLineChip(u"breakout-card-timeframe"_s, m_firstLine);
    m_direction = firstLineChip(u"breakout-card-direction"_s, m_firstLine);
    m_status = firstLineChip(u"breakout-card-status"_s, m_firstLine);
    first->addWidget(m_timeframe);
    first->addWidget(m_direction);
    first->addWidget(m_status);
    QSizePolicy linePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    linePolicy.setHeightForWidth(true);
    m_firstLine->setSizePolicy(linePolicy);
    column->addWidget(m_firstLine);

    m_metrics = new BreakoutMetricsLine(this);
    m_metrics->setObjectName(u"breakout-card-metrics"_s);
    column->addWidget(m_metrics);
    row->addLayout(column, 1);

    m_confidence = new AppChip(QString(), QColor(), this);
    m_confidence->setObjectName(u"breakout-card-confidence"_s);
    m_confidence->setChipSize(AppChipSize::Regular);
    m_confidence->setTinted(false);
    row->addWidget(m_confidence, 0, Qt::AlignTop);
}

void BreakoutEpisodeCard::setEpisode(const BreakoutEpisodeView &episode, int row, bool compact)
{
    m_row = row;
    m_episode = episode;
    setObjectName(u"breakout-card:"_s + QString::number(row));
    const int inset = compact ? 8 : 10;
    // Normally 3 + 10 = 13 on the left and 10 on the other sides, in compact mode 11 and 8.
    layout()->setContentsMargins(kStripe + inset, inset, inset, inset);
    m_badge->setDirection(episode.up, episode.directionColor, compact);
    m_link->setCoin(episode.symbol);
    m_link->setObjectName(u"breakout-coin-link:"_s + episode.symbol);

    // The chart button knows its coin from birth: a card shown for another coin gets a new one.
    const QString chartKey = episode.symbol + u'|' + episode.timeframe;
    // The pointer reads as null before the first episode and also if the button was destroyed
    // elsewhere, which the key alone would not show.
    if (!m_chart || chartKey != m_chartKey) {
        if (m_chart)
            delete m_chart.data();
        m_chartKey = chartKey;
        m_chart = new OpenInMyChartButton(episode.symbol, episode.timeframe, 16, m_firstLine);
        // Index 1 puts the button right after the coin link and ahead of the chips. The cast holds
        // because the constructor gave m_firstLine a WrapRowLayout.
        static_cast<WrapRowLayout *>(m_firstLine->layout())->insertWidget(1, m_chart);
    }
    const QColor neutral = appliedTheme().onSurfaceVariant;
    m_timeframe->setChip(episode.timeframe, neutral);
    m_direction->setChip(episode.directionText, episode.directionColor);
    m_status->setChip(episode.statusText, episode.statusColor);
    m_metrics->setMetrics(episode.metrics, episode.detectedLine);
    m_confidence->setLabel(episode.confidence);
    m_confidence->setTone(episode.directionColor);
    m_confidence->setLeadingIcon(dotIcon(episode.directionColor));
    // The card paints the stripe itself, so a new direction colour needs a repaint of the card and
    // not just of its children.
    update();
}

OpenInMyChartButton *BreakoutEpisodeCard::chartButton() const
{
    return m_chart;
}

// Skips a link that takes no focus, and gives the chart's inner button rather than its wrapper.
// BreakoutEpisodeList::place chains the result into the tab order.
QList<QWidget *> BreakoutEpisodeCard::focusables() const
{
    QList<QWidget *> widgets;
    if (m_link->focusPolicy() != Qt::NoFocus)
        widgets.append(m_link);
    if (m_chart && m_chart->button())
        widgets.append(m_chart->button());
    return widgets;
}

void BreakoutEpisodeCard::paintEvent(QPaintEvent *)
{
    // The rounded, antialiased face comes from a small template in nine pieces: its corners as
    // drawn, its edges stretched and a plain fill in the middle, so a wide card costs no more.
    const qreal ratio = devicePixelRatioF();
    const ThemeTokens &theme = appliedTheme();
    const QPixmap &face = faceTemplate(m_episode.directionColor, theme.surfaceContainerLow, theme.outlineVariant, ratio);
    // A corner piece is 10 + 1 = 11 pixels, enough for the curve and its border. The template is 2
    // * 11 + 4 = 26, which leaves 4 pixels between the corners to stretch. faceTemplate works out
    // the same size, and the two must agree.
    const int c = kRadius + 1;
    const int t = 2 * c + 4;
    const int w = width();
    const int h = height();
    // Below 26 pixels the corner pieces would overlap, so the whole template is scaled to the
    // card.
    if (w < t || h < t) {
        QPainter(this).drawPixmap(rect(), face);
        return;
    }
    // drawPixmap counts its source rectangle in the pixmap's own pixels: at ratio 2 an 11 pixel
    // corner is read as 22.
    const auto src = [ratio](int x, int y, int sw, int sh) { return QRectF(x * ratio, y * ratio, sw * ratio, sh * ratio); };
    QPainter painter(this);
    painter.drawPixmap(QRectF(0, 0, c, c), face, src(0, 0, c, c));
    painter.drawPixmap(QRectF(w - c, 0, c, c), face, src(t - c, 0, c, c));
    painter.drawPixmap(QRectF(0, h - c, c, c), face, src(0, t - c, c, c));
    painter.drawPixmap(QRectF(w - c, h - c, c, c), face, src(t - c, t - c, c, c));
    painter.drawPixmap(QRectF(c, 0, w - 2 * c, c), face, src(c, 0, t - 2 * c, c));
    painter.drawPixmap(QRectF(c, h - c, w - 2 * c, c), face, src(c, t - c, t - 2 * c, c));
    // The side edges stretch downwards only, so the stripe inside the left one keeps its width.
    painter.drawPixmap(QRectF(0, c, c, h - 2 * c), face, src(0, c, c, t - 2 * c));
    painter.drawPixmap(QRectF(w - c, c, c, h - 2 * c), face, src(t - c, c, c, t - 2 * c));
    painter.fillRect(QRect(c, c, w - 2 * c, h - 2 * c), theme.surfaceContainerLow);
}

// The cards share one cache, keyed by the three colours and the pixel ratio. The result refers
// into the hash, where a later insertion may move entries, so use it before calling this again.
const QPixmap &BreakoutEpisodeCard::faceTemplate(const QColor &stripe, const QColor &fill, const QColor &border,
                                                 qreal ratio)
{
    static QHash<QString, QPixmap> templates;
    const QString key = stripe.name() + fill.name() + border.name() + QString::number(ratio);
    auto it = templates.find(key);
    if (it != templates.end())
        return *it;
    const int t = 2 * (kRadius + 1) + 4;
    QPixmap pixmap(QSize(t, t) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 pixel pen is centred on its path, so the half pixel inset makes the border cover whole
    // pixels.
    const QRectF box = QRectF(0, 0, t, t).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, kRadius, kRadius);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawPath(outline);
    // The direction stripe along the left edge, clipped to the rounded card.
    painter.setClipPath(outline);
    painter.fillRect(QRectF(0, 0, kStripe, t), stripe);
    // Painting has to end before the pixmap is copied into the cache, as a pixmap that is still
    // being painted cannot simply share its data.
    painter.end();
    return *templates.insert(key, pixmap);
}

} // namespace vantorel
