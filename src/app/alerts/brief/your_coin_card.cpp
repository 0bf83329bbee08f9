/*
 * Draws the card for one coin: its price, the lean of its sources, the nearest levels, its alert
 * count and chips for switching to other coins. shownCoin() decides which coin that is, and
 * render() rebuilds the body around it. Levels come from a cache that may answer later; its
 * completion signal queues another render(). When only the price can have changed, setInputs()
 * skips the rebuild and rewrites the price label.
 */
#include "alerts/brief/your_coin_card.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "alerts/brief/brief_ranking.h"
#include "alerts/brief/brief_texts.h"
#include "alerts/brief/market_brief_values.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_text.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/centered_flow_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kPrefix = u"market-brief-your-coin"_s;
} // namespace

YourCoinCard::YourCoinCard(PriceAlertService &service, MarketBriefKit kit, BriefLevelsCache::CandleLoader loadCandles,
                           std::function<void(QString, QString)> onOpenPanel, QWidget *parent)
    : BriefCard(kPrefix, parent)
    , m_service(service)
    , m_kit(std::move(kit))
    , m_onOpenPanel(std::move(onOpenPanel))
    , m_cache(new BriefLevelsCache(std::move(loadCandles), this))
{
    // Completions for another coin or timeframe are ignored, for instance when the user has
    // switched coins before the candles arrived. m_renderQueued folds several completions into one
    // redraw, so it must be cleared before render() runs, or a completion during that draw would
    // be lost.
    connect(m_cache, &BriefLevelsCache::completed, this, [this](const QString &key) {
        const std::optional<QString> coin = shownCoin();
        if (!coin || key != BriefLevelsCache::keyOf(*coin, m_timeframe) || m_renderQueued)
            return;
        // A computation may finish inside render(); the redraw waits for the event loop.
        m_renderQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_renderQueued = false;
            render();
        }, Qt::QueuedConnection);
    });
    // Where the kit reports changes of the linked coin, the card follows them without new inputs.
    if (m_kit.watchLinkedCoin)
        m_kit.watchLinkedCoin(this, [this] { render(); });
}

void YourCoinCard::setInputs(const QList<QJsonObject> &rows, const QString &timeframe, const QList<PriceAlert> &alerts,
                             int coinStatusGeneration, int revision)
{
    // The rows, timeframe and coinStatusGeneration arguments are not looked at on this path, so a
    // change in one of them takes effect only when it comes with a new revision or changed alerts.
    if (revision == m_revision && alerts == m_alerts) {
        // A price check: only the price moves, unless it appears or goes.
        const std::optional<QString> coin = shownCoin();
        const std::optional<double> price = coin ? priceOf(*coin) : std::nullopt;
        // Same presence means either a label whose text can be replaced, or no label and no price,
        // with nothing to do. If the price was missing and is now 101, there is no label to write
        // to, so the code falls through to a full redraw.
        if (bool(price) == bool(m_price)) {
            if (m_price && price)
                m_price->setText(formatPrice(*price));
            return;
        }
    }
    m_revision = revision;
    // A new generation drops the cached answers, so the render() below asks for the levels afresh.
    if (coinStatusGeneration != m_generation) {
        m_generation = coinStatusGeneration;
        m_cache->clear();
    }
    m_rows = rows;
    m_timeframe = timeframe;
    m_alerts = alerts;
    render();
}

std::optional<QString> YourCoinCard::shownCoin() const
{
    // A kit without the hook counts as unlinked, and the card's own choice applies. The candidate
    // is only a proposal: currentBriefCoin() weighs it against the rows, and when it returns none
    // the card hides.
    const BriefLinkedCoin linked = m_kit.linkedCoin ? m_kit.linkedCoin() : BriefLinkedCoin{.enabled = false};
    const std::optional<QString> candidate = linked.enabled ? linked.symbol : m_ownCoin;
    return currentBriefCoin(rowsBySymbol(m_rows), candidate);
}

void YourCoinCard::selectCoin(const QString &symbol)
{
    // Kept even while linking is on, but shownCoin() reads it only when linking is off; until then
    // the linked symbol decides what is drawn.
    m_ownCoin = symbol;
    render();
    if (m_kit.pickCoin)
        m_kit.pickCoin(symbol);
}

void YourCoinCard::render()
{
    const ThemeTokens &theme = appliedTheme();
    const MarketColors market;
    const BriefRowsBySymbol bySymbol = rowsBySymbol(m_rows);
    const std::optional<QString> coin = shownCoin();
    // Called before the early return, so the watch is also told when there is no coin any more.
    m_watch.watch(&m_service, coin);
    QVBoxLayout *column = resetBody();
    // Visibility is set on each draw, so a card hidden for lack of a coin comes back once there is
    // one.
    setVisible(coin.has_value());
    if (!coin)
        return;
    QWidget *body = column->parentWidget();
    const QJsonObject row = bySymbol.rows.value(*coin);

    const BriefLevelsCache::Entry &entry = m_cache->levelsFor(*coin, m_timeframe);
    const QString key = BriefLevelsCache::keyOf(*coin, m_timeframe);
    // Levels and key are stored together, and only from a finished entry. The key lets priceOf()
    // tell whether the stored levels belong to the coin it is asked about.
    if (entry.done) {
        m_lastLevels = entry.levels;
        m_lastLevelsKey = key;
    }

    auto *heading = new QHBoxLayout();
    heading->addWidget(briefSectionHeader(briefText::yourCoin(), body), 1);
    if (m_kit.coinPicker) {
        // The names are sorted in a copy, which leaves the order inside bySymbol as it was for
        // otherBriefCoins() further down.
        QStringList symbols = bySymbol.symbols;
        std::sort(symbols.begin(), symbols.end());
        if (QWidget *picker = m_kit.coinPicker(u"market-brief-coin"_s, briefText::changeCoin(), *coin, symbols,
                                               [this](const QString &chosen) { selectCoin(chosen); })) {
            picker->setParent(body);
            heading->addWidget(picker, 0, Qt::AlignVCenter);
        }
    }
    column->addLayout(heading);
    column->addSpacing(8);

    auto *coinLine = new QHBoxLayout();
    coinLine->setSpacing(4);
    auto *name = new QLabel(*coin, body);
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    name->setFont(bold);
    coinLine->addWidget(name);
    if (m_kit.openInChartButton) {
        if (QWidget *chart = m_kit.openInChartButton(*coin, m_timeframe, 18)) {
            chart->setParent(body);
            coinLine->addWidget(chart);
        }
    }
    coinLine->addStretch(1);
    // Cleared first, so that a draw without a price leaves setInputs() no label from an earlier
    // body to write to.
    m_price = nullptr;
    if (const std::optional<double> price = priceOf(*coin)) {
        auto *priceLabel = new QLabel(formatPrice(*price), body);
        m_price = priceLabel;
        priceLabel->setObjectName(u"market-brief-your-coin-price"_s);
        QFont semi = priceLabel->font();
        semi.setWeight(QFont::DemiBold);
        priceLabel->setFont(semi);
        coinLine->addWidget(priceLabel);
    }
    column->addLayout(coinLine);
    column->addSpacing(6);

    const BriefSideCounts counts = briefSideCounts(row);
    auto *leanLine = new QHBoxLayout();
    leanLine->addWidget(briefMutedLine(briefText::widgetsOn(m_timeframe), body), 1);
    // Only a strict majority counts as a lean: 3 bullish against 2 bearish shows the bullish text
    // with 3, while 2 against 2, or no votes at all, shows that there is no clear side.
    const bool bullish = counts.bullish > counts.bearish;
    const bool bearish = counts.bearish > counts.bullish;
    auto *summary = new QLabel(bullish   ? briefText::sideOfSix(true, counts.bullish)
                               : bearish ? briefText::sideOfSix(false, counts.bearish)
                                         : briefText::noClearSide(),
                               body);
    summary->setObjectName(u"market-brief-your-coin-summary"_s);
    QFont semi = summary->font();
    semi.setWeight(QFont::DemiBold);
    summary->setFont(semi);
    // The tone goes through MarketColors rather than using success for bullish directly, so the
    // summary, the chips and the level boxes share one mapping of rising and falling.
    const QColor summaryTone = bullish   ? market.risingColor(theme.success, theme.error)
                               : bearish ? market.fallingColor(theme.success, theme.error)
                                         : theme.onSurfaceVariant;
    QPalette summaryPalette = summary->palette();
    summaryPalette.setColor(QPalette::WindowText, summaryTone);
    summary->setPalette(summaryPalette);
    summary->setProperty("tone", summaryTone);
    leanLine->addWidget(summary);
    column->addLayout(leanLine);
    column->addSpacing(8);

    column->addWidget(new BriefSourceLegend(kPrefix, body));
    // The bar's callback runs long after this method has returned, so it holds its own copy of the
    // symbol.
    const QString shown = *coin;
    column->addWidget(new BriefSourceBar(kPrefix, row, [this, shown](const QString &panel) {
        if (m_onOpenPanel)
            m_onOpenPanel(panel, shown);
    }, body));
    column->addSpacing(10);

    auto *boxes = new QHBoxLayout();
    boxes->setSpacing(10);
    boxes->addWidget(levelBox(true, m_lastLevels), 1);
    boxes->addWidget(levelBox(false, m_lastLevels), 1);
    column->addLayout(boxes);
    column->addSpacing(10);

    auto *alertLine = briefMutedLine(briefText::activeAlerts(enabledAlertCount(m_alerts, *coin)), body);
    alertLine->setObjectName(u"market-brief-your-coin-alerts"_s);
    column->addWidget(alertLine);

    QStringList alertSymbols;
    for (const PriceAlert &alert : m_alerts)
        alertSymbols.append(alert.symbol());
    // Only the recent coins are read here, so it makes no difference whether linking is on.
    const BriefLinkedCoin linked = m_kit.linkedCoin ? m_kit.linkedCoin() : BriefLinkedCoin{};
    const QStringList others = otherBriefCoins(alertSymbols, linked.recent, bySymbol, *coin);
    if (!others.isEmpty()) {
        column->addSpacing(10);
        auto *chips = new QWidget(body);
        chips->setObjectName(u"market-brief-your-coin-others"_s);
        auto *flow = new CenteredFlowLayout(chips, 8, 8);
        for (const QString &other : others) {
            // Each chip applies the same majority rule as the summary above, with a dash and the
            // outline colour for a tie.
            const BriefSideCounts sides = briefSideCounts(bySymbol.rows.value(other));
            const bool up = sides.bullish > sides.bearish;
            const bool down = sides.bearish > sides.bullish;
            const QColor tone = up     ? market.risingColor(theme.success, theme.error)
                                : down ? market.fallingColor(theme.success, theme.error)
                                       : theme.outline;
            const QString mark = up ? u"▲"_s : down ? u"▼"_s : u"–"_s;
            // The chip shows only the part before the slash, so AAA/BBB reads as AAA. The object
            // name and the tap keep the full symbol, which the row lookup needs.
            auto *chip = new AppChip(other.section(u'/', 0, 0) + u' ' + mark, tone, chips);
            chip->setObjectName(u"market-brief-your-coin-other:"_s + other);
            chip->setChipSize(AppChipSize::Large);
            chip->setTinted(true);
            chip->setOnTap([this, other] { selectCoin(other); });
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
}

std::optional<double> YourCoinCard::priceOf(const QString &coin) const
{
    // A live price wins over the last candle's close, which may be older.
    if (const std::optional<double> live = m_service.currentPrice(coin))
        return live;
    // m_lastLevels keeps the previous answer until a newer one is finished, so after a change of
    // coin or timeframe it can belong to something else. The key test stops another coin's close
    // from being shown as this one's price.
    if (m_lastLevels && m_lastLevelsKey == BriefLevelsCache::keyOf(coin, m_timeframe))
        return m_lastLevels->lastClose;
    return std::nullopt;
}

QWidget *YourCoinCard::levelBox(bool resistance, const std::optional<BriefLevels> &levels)
{
    const ThemeTokens &theme = appliedTheme();
    const MarketColors market;
    const QString key = kPrefix + (resistance ? u"-resistance"_s : u"-support"_s);
    // Resistance takes the falling colour and support the rising one, after the way the price may
    // turn there.
    const QColor tone = resistance ? market.fallingColor(theme.success, theme.error)
                                   : market.risingColor(theme.success, theme.error);
    std::optional<SupportResistanceZone> zone;
    std::optional<double> swing;
    if (levels) {
        zone = resistance ? levels->nearestResistance : levels->nearestSupport;
        swing = resistance ? levels->swingHigh : levels->swingLow;
    }
    auto *box = new QFrame();
    box->setObjectName(key);
    // The rule names this one frame because QLabel is itself a QFrame: a plain QFrame selector
    // would draw the border around each label inside as well. The name in the rule must match the
    // object name set above.
    box->setStyleSheet(u"QFrame#%1 { border: 1px solid %2; border-radius: 12px; }"_s.arg(key, theme.outlineVariant.name()));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    // A zone takes precedence over a swing. With no zone and a swing high of 105 the caption
    // changes to swing high and 105 is shown; with neither, the caption stays on the nearest zone
    // and the text below says there is none.
    const QString title = !zone && swing ? (resistance ? briefText::swingHigh() : briefText::swingLow())
                                         : (resistance ? briefText::nearestResistance() : briefText::nearestSupport());
    auto *caption = briefMutedLine(title, box);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption->setFont(small);
    column->addWidget(caption);
    // Stays null when neither a zone nor a swing exists, which also covers levels that have not
    // been worked out yet, and then selects the muted message.
    QLabel *value = nullptr;
    if (zone) {
        value = new QLabel(formatPrice(zone->low) + u"–"_s + formatPrice(zone->high), box);
        value->setObjectName(key + u"-zone"_s);
    } else if (swing) {
        value = new QLabel(formatPrice(*swing), box);
        value->setObjectName(key + u"-swing"_s);
    }
    if (value) {
        value->setTextFormat(Qt::PlainText);
        QFont semi = value->font();
        semi.setWeight(QFont::DemiBold);
        value->setFont(semi);
        QPalette palette = value->palette();
        palette.setColor(QPalette::WindowText, tone);
        value->setPalette(palette);
        column->addWidget(value);
    } else {
        auto *none = new QLabel(resistance ? briefText::noZoneAbove() : briefText::noZoneBelow(), box);
        none->setObjectName(key + u"-none"_s);
        none->setTextFormat(Qt::PlainText);
        none->setWordWrap(true);
        QPalette palette = none->palette();
        palette.setColor(QPalette::WindowText, theme.onSurfaceVariant);
        none->setPalette(palette);
        column->addWidget(none);
    }
    return box;
}

} // namespace vantorel
