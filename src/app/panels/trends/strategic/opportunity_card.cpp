/*
 * Builds one opportunity card and keeps it in step with the signal it is handed. The constructor
 * lays out the fixed frame once; setSignal then compares the new signal with the shown one, has
 * rebuildContent refill the parts when it differs, and leaves the open or closed state to
 * applyExpanded. That method builds or drops the evidence and either starts the animation, whose
 * values go through setRevealed, or sets the end state at once. Clicks and keys only call the
 * toggle action with the key; the card opens or closes when setSignal returns with another flag.
 */
#include "panels/trends/strategic/opportunity_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/trade_number_format.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "l10n/direction_labels.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/trends/strategic/confluence_evidence_view.h"
#include "panels/trends/strategic/opportunity_card_parts.h"
#include "panels/trends/strategic/opportunity_card_rules.h"
#include "panels/trends/strategic/strategic_colors.h"
#include "panels/trends/strategic/strategic_icons.h"
#include "panels/trends/strategic/strategic_texts.h"
#include "foundation/widgets/wrap_row_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPadding = 12;
constexpr int kExpandIcon = 22;

// The coin name as a focusable link; Enter or a click opens the scanner signals of the coin.
class SymbolLink final : public QLabel
{
public:
    SymbolLink(const QString &text, std::function<void()> open, QWidget *parent)
        : QLabel(text, parent)
        , m_open(std::move(open))
    {
        setObjectName(u"strategy-symbol-link"_s);
        // A name that looks like markup is shown as typed instead of being read as rich text.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setStyleSheet(boldCaptionStyle());
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
        // A long name gets room for two wrapped lines at most, plus 4 px of slack.
        setMaximumHeight(2 * fontMetrics().lineSpacing() + 4);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the label cancels the click, as with a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open)
            m_open();
        // Accepted even when nothing was opened: an ignored mouse event travels up to the parents,
        // and the card would toggle on the same click.
        event->accept();
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            && m_open) {
            m_open();
            event->accept();
            return;
        }
        QLabel::keyPressEvent(event);
    }

private:
    std::function<void()> m_open;
};

// Empties a row before it is refilled. takeAt hands over only the layout item; the widget belongs
// to its parent widget, not to the layout, so both have to be deleted.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
}
} // namespace

OpportunityCard::OpportunityCard(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Its wrapping lines make its height follow its width: a fixed policy would cap it at the
    // height of its preferred width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(8);

    auto *head = new QHBoxLayout();
    head->setSpacing(10);
    m_badge = new OpportunityDirectionBadge(this);
    head->addWidget(m_badge, 0, Qt::AlignTop);
    auto *main = new QVBoxLayout();
    main->setSpacing(6);
    m_title = new QWidget(this);
    new WrapRowLayout(m_title, 6, 4);
    m_meta = new QWidget(this);
    new WrapRowLayout(m_meta, 12, 4);
    main->addWidget(m_title);
    main->addWidget(m_meta);
    head->addLayout(main, 1);
    m_ring = new StrengthRing(this);
    head->addWidget(m_ring, 0, Qt::AlignTop);
    m_expandMark = new QLabel(this);
    m_expandMark->setFixedSize(kExpandIcon, kExpandIcon);
    // A click on the mark lands on the card and toggles it like the rest of the surface.
    m_expandMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    head->addWidget(m_expandMark, 0, Qt::AlignTop);
    column->addLayout(head);

    m_caption = new QLabel(this);
    QFont small = m_caption->font();
    small.setPixelSize(11);
    m_caption->setFont(small);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_caption);
    m_pipeline = new ConfirmationPipelineView(this);
    column->addWidget(m_pipeline);

    m_clip = new QWidget(this);
    // This covers the children too, so a click anywhere on the open evidence reaches the card.
    m_clip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_clipLayout = new QVBoxLayout(m_clip);
    m_clipLayout->setContentsMargins(0, 2, 0, 0);
    // Starts closed. The clip is hidden as well as flattened, because a visible widget of zero
    // height would still cost the column its 8 px spacing.
    m_clip->setMaximumHeight(0);
    m_clip->hide();
    column->addWidget(m_clip);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kExpandMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setRevealed(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // Open, the evidence follows its own height from now on (a later width wraps it anew).
        if (m_expanded)
            m_clip->setMaximumHeight(QWIDGETSIZE_MAX);
        // m_expanded already holds the target state, so false means that a collapse has run to its
        // end. The evidence goes through deleteLater because this runs inside a signal of the
        // animation; the QPointer turns null once it is gone.
        if (!m_expanded) {
            m_clip->hide();
            if (m_evidence)
                m_evidence->deleteLater();
        }
    });
}

// Content counts as unchanged when raw and the category are equal; the other fields of the signal
// are not compared. The first call always builds, as m_built is still false. With the same raw and
// expanded going from false to true, a visible card skips rebuildContent and animates; with a new
// raw, the content is rebuilt and the state is set without animation.
void OpportunityCard::setSignal(const StrategySignal &signal, StrategySignalCategory category, bool expanded)
{
    const bool sameContent = m_built && signal.raw == m_signal.raw && category == m_category;
    const bool animate = sameContent && expanded != m_expanded && isVisible();
    if (!sameContent) {
        // Stored before the rebuild, which reads the members and takes no arguments.
        m_signal = signal;
        m_category = category;
        rebuildContent();
    }
    if (!m_built || expanded != m_expanded || !sameContent) {
        m_expanded = expanded;
        applyExpanded(animate);
    }
    m_built = true;
}

void OpportunityCard::rebuildContent()
{
    const QJsonObject &raw = m_signal.raw;
    m_key = strategyCardKey(m_category, raw);
    setObjectName(u"strategy-card:"_s + m_key);
    // Set before the parts are filled: the badge, ring, pipeline, direction pill and evidence all
    // take this colour.
    m_color = sideColor(m_signal.direction);
    const QSizeF screen = windowLayoutSize(this);
    m_badge->setSide(qRound(wideLayoutScale(screen, 38)));
    m_badge->setDirection(m_signal.direction, m_color);
    m_ring->setSide(qRound(wideLayoutScale(screen, 46)));
    m_ring->setStrength(m_signal.strength, m_color);
    m_pipeline->setCompact(isCompactLayout(screen));
    m_pipeline->setSteps(confirmationSteps(raw, m_category), m_color);
    m_caption->setText(strategicText::confirmationPipeline());
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, appliedTheme().onSurfaceVariant);
    m_caption->setPalette(palette);

    // The row is rebuilt rather than updated, since the number of pills differs from signal to
    // signal.
    clearLayout(m_title->layout());
    const QString display = displaySignalSymbol(signalValueText(raw.value(u"symbol"_s)));
    const auto open = m_actions.openSymbol;
    // The link holds copies of the action and the name, so it does not reach back into the card.
    // The action receives the display name, while the chart button gets the symbol text as the
    // signal holds it.
    m_link = new SymbolLink(display, [open, display] {
        if (open)
            open(display);
    }, m_title);
    m_title->layout()->addWidget(m_link);
    const QStringList timeframes = signalTimeframes(raw);
    // A string in timeframe wins, then the first of the sorted timeframes. An empty result reaches
    // the chart button as nullopt, not as an empty name.
    const QString timeframe = raw.value(u"timeframe"_s).isString() ? raw.value(u"timeframe"_s).toString()
                              : timeframes.isEmpty()                 ? QString()
                                                                     : timeframes.first();
    m_title->layout()->addWidget(new OpenInMyChartButton(signalValueText(raw.value(u"symbol"_s)),
                                                         timeframe.isEmpty() ? std::nullopt : std::optional(timeframe),
                                                         16, m_title));
    m_title->layout()->addWidget(
        new CardPill(strategicText::categoryLabel(m_category), strategicCategoryColor(m_category), m_title));
    m_title->layout()->addWidget(
        new CardPill(directionLabel(AppLocalizations::current(), m_signal.direction), m_color, m_title));
    if (m_signal.tradeReady)
        m_title->layout()->addWidget(new CardPill(strategicText::confirmedSetup(), confirmedSetupColor(), m_title));
    // An empty list still means stretched, only without named timeframes; nullopt alone leaves the
    // pill out.
    if (const std::optional<QStringList> stretched = stretchedTimeframes(raw)) {
        auto *pill = new CardPill(strategicText::stretched(), stretchedColor(), m_title);
        pill->setObjectName(u"strategy-signal-stretched"_s);
        pill->setToolTip(stretchedTooltipText(*stretched));
        // CardPill turns mouse events off for itself, which would also keep this tooltip from
        // showing. The pill does not handle clicks, so they still pass up to the card.
        pill->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_title->layout()->addWidget(pill);
    }

    clearLayout(m_meta->layout());
    m_meta->layout()->addWidget(
        new CardMetaItem(StrategicIcon::Clock, timeframes.isEmpty() ? u"-"_s : timeframes.join(u", "_s), m_meta));
    // Missing and null prices are left out, but a price of 0 is shown.
    if (const QJsonValue price = raw.value(u"price"_s); !price.isUndefined() && !price.isNull())
        m_meta->layout()->addWidget(
            new CardMetaItem(StrategicIcon::Money, formatTradeNumber(price.toVariant()), m_meta));
    // The item appears whenever the field holds a value; if it cannot be read as a number,
    // confidenceText puts a dash there.
    if (const QJsonValue score = raw.value(u"confidence_score"_s); !score.isUndefined() && !score.isNull())
        m_meta->layout()->addWidget(new CardMetaItem(
            StrategicIcon::Analytics, strategicText::confidence() + u": "_s + confidenceText(raw), m_meta));
    if (const std::optional<QString> time = signalTimestamp(raw))
        m_meta->layout()->addWidget(new CardMetaItem(StrategicIcon::Update, shortSignalTime(*time), m_meta));
    setAccessibleName(display + u", "_s + strategicText::categoryLabel(m_category) + u", "_s
                      + strategicText::signalStrength() + u' ' + QString::number(m_signal.strength));
    // The open evidence shows the former signal and has to go. m_expanded is still the state
    // before this setSignal call; if the card is only now opening, applyExpanded builds the
    // evidence.
    if (m_evidence) {
        delete m_evidence;
        if (m_expanded)
            rebuildEvidence();
    }
}

void OpportunityCard::rebuildEvidence()
{
    // Deleting through the QPointer leaves it null, which the checks for existing evidence in this
    // class rely on.
    if (m_evidence)
        delete m_evidence;
    m_evidence = new ConfluenceEvidenceView(m_signal.raw, m_category, m_color, m_clip);
    m_clipLayout->addWidget(m_evidence);
}

// Full height of the open evidence, or 0 when there is none. It is worked out from the card's own
// width, because the clip may not have been laid out yet: a card 400 px wide gives the evidence
// 376. The evidence must have a layout. The clip's top margin of 2 px is added at the end, so
// evidence of 120 px counts as 122.
int OpportunityCard::evidenceHeight() const
{
    if (!m_evidence)
        return 0;
    const int width = std::max(1, this->width() - 2 * kPadding);
    const int h = m_evidence->layout()->hasHeightForWidth() ? m_evidence->layout()->totalHeightForWidth(width)
                                                            : m_evidence->sizeHint().height();
    return h + m_clipLayout->contentsMargins().top();
}

// Limits the clip's height and leaves the evidence at its own layout: a share of 0.5 of 122 px
// shows the top 61. The height is measured anew on each call, so a width change during the
// animation is followed.
void OpportunityCard::setRevealed(double share)
{
    m_clip->setMaximumHeight(qRound(std::clamp(share, 0.0, 1.0) * evidenceHeight()));
}

// Brings the mark, the clip and the evidence in line with m_expanded, which the caller has to set
// first.
void OpportunityCard::applyExpanded(bool animate)
{
    m_expandMark->setPixmap(strategicIconPixmap(m_expanded ? StrategicIcon::ExpandLess : StrategicIcon::ExpandMore,
                                                appliedTheme().onSurfaceVariant, kExpandIcon, devicePixelRatioF()));
    // A stopped animation does not emit finished, so the clean-up of an interrupted run cannot hit
    // the state being set up here.
    m_animation->stop();
    if (m_expanded) {
        if (!m_evidence)
            rebuildEvidence();
        m_clip->show();
    }
    if (animate) {
        // Opening runs the share from 0 to 1, closing from 1 to 0. On closing the evidence stays
        // alive until the finished handler removes it.
        const double from = m_expanded ? 0.0 : 1.0;
        m_animation->setStartValue(from);
        m_animation->setEndValue(1.0 - from);
        m_animation->start();
    } else if (m_expanded) {
        // Without a limit the clip follows the evidence when a later width wraps it differently.
        m_clip->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        m_clip->setMaximumHeight(0);
        m_clip->hide();
        // No animation needs the evidence any more, so it goes at once.
        if (m_evidence)
            delete m_evidence;
    }
    update();
}

void OpportunityCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    // An open card leaves 2 px more at the bottom; the shadow, shifted down by 2, then ends where
    // the box of a closed card would.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, m_expanded ? -3 : -1);
    if (m_expanded) {
        // Elevation 2: a soft shadow under the card.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawRoundedRect(box.translated(0, 2), 14, 14);
    }
    painter.setPen(QPen(withAlpha(m_color, m_expanded ? 0.65 : 0.30), hasFocus() ? 2 : 1));
    painter.setBrush(theme.surfaceContainerLow);
    painter.drawRoundedRect(box, 14, 14);
}

void OpportunityCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the card, so dragging off it cancels the toggle.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_actions.toggle)
        m_actions.toggle(m_key);
    event->accept();
}

void OpportunityCard::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_actions.toggle) {
        m_actions.toggle(m_key);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OpportunityCard::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The border is 2 px wide with focus and 1 px without, so a change of focus needs a repaint.
    update();
}

void OpportunityCard::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace vantorel
