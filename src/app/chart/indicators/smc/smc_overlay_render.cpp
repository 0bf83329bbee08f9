/*
 * Turns setups into drawable items whose positions are candle indices and prices, not pixels, so
 * they do not depend on scroll or zoom. Lines and boxes are built apart from labels, but both
 * builders place each setup with placeSmcSetup and skip it when that fails, so they agree on which
 * setups appear. measureSmcLabel gives a label's pixel size and offset, and smcLabelBoxes runs the
 * label builder through it to report the space the labels take.
 */
#include "chart/indicators/smc/smc_overlay_render.h"

#include <algorithm>
#include <cmath>

#include "chart/indicators/smc/smc_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SmcOverlayTexts SmcOverlayTexts::current()
{
    // bos is not set here and keeps its default "BOS"; the other texts are fetched on each call,
    // so a result kept across a language change holds the old words.
    SmcOverlayTexts t;
    t.sweep = smcText::sweep();
    t.entry = smcText::entry();
    t.stopLoss = smcText::stopLoss();
    t.takeProfit = smcText::takeProfit();
    t.time = smcText::time();
    t.expired = smcText::expired();
    return t;
}

SmcLinesAndBoxes buildSmcLinesAndBoxes(const SmcOverlayStyle &style, const std::vector<qint64> &openTimes,
                                       const QList<QJsonObject> &setups)
{
    SmcLinesAndBoxes out;
    const std::pair<double, double> bosDash{4, 3};
    const std::pair<double, double> levelDash{3, 3};
    for (const QJsonObject &setup : setups) {
        const std::optional<SmcSetupPlacement> p = placeSmcSetup(setup, openTimes);
        if (!p)
            continue;
        const QColor direction = p->isLong ? style.up : style.down;
        // Half a candle is added on both sides so the box covers whole candles: an order block at
        // 10 and an end at 14 give 9.5 to 14.5. Limit and stop are sorted because either can be
        // the higher one, depending on the direction.
        if (p->orderBlock) {
            out.boxes.push_back(SmcBox{*p->orderBlock - 0.5, p->end + 0.5, std::min(p->limit, p->stop),
                                       std::max(p->limit, p->stop), direction});
        }
        // The gap box stops at the signal candle, while the order block box runs on to the setup's
        // end.
        if (p->gap && p->gapLow && p->gapHigh)
            out.boxes.push_back(SmcBox{*p->gap - 0.5, p->signal + 0.5, *p->gapLow, *p->gapHigh, style.gap});
        if (p->breakSwing && p->breakLevel)
            out.lines.push_back(SmcLine{double(*p->breakSwing), double(p->signal), *p->breakLevel, direction, bosDash});
        // Entry, stop and target are drawn for every placed setup, since placement already
        // requires their prices. Stop and target take the down and up colours whatever the
        // direction.
        out.lines.push_back(SmcLine{double(p->signal), double(p->end), p->limit, style.entry, std::nullopt});
        out.lines.push_back(SmcLine{double(p->signal), double(p->end), p->stop, style.down, levelDash});
        out.lines.push_back(SmcLine{double(p->signal), double(p->end), p->target, style.up, levelDash});
    }
    return out;
}

std::vector<SmcLabel> buildSmcLabels(const SmcOverlayStyle &style, const SmcOverlayTexts &texts,
                                     const std::vector<qint64> &openTimes, const QList<QJsonObject> &setups)
{
    std::vector<SmcLabel> out;
    for (const QJsonObject &setup : setups) {
        const std::optional<SmcSetupPlacement> p = placeSmcSetup(setup, openTimes);
        if (!p)
            continue;
        const QColor direction = p->isLong ? style.up : style.down;
        if (p->breakSwing && p->breakLevel) {
            // A long setup has its break label above the level and its sweep label below the
            // price; a short one mirrors both.
            out.push_back(SmcLabel{false, direction, p->isLong ? SmcLabelPlacement::Above : SmcLabelPlacement::Below,
                                   texts.bos, double(*p->breakSwing), *p->breakLevel});
        }
        if (p->sweep && p->sweepPrice) {
            out.push_back(SmcLabel{false, direction, p->isLong ? SmcLabelPlacement::Below : SmcLabelPlacement::Above,
                                   texts.sweep, double(*p->sweep), *p->sweepPrice});
        }
        // The defaults describe an entry label at the limit price, which is what PENDING or an
        // unlisted status keeps. The branches below change only what differs.
        SmcLabel outcome{true, style.entry, SmcLabelPlacement::Center, texts.entry, double(p->end), p->limit};
        if (p->status == u"TP"_s) {
            outcome.text = texts.takeProfit;
            outcome.y = p->target;
            outcome.colour = style.up;
        } else if (p->status == u"SL"_s) {
            outcome.text = texts.stopLoss;
            outcome.y = p->stop;
            outcome.colour = style.down;
        } else if (p->status == u"TIME_LIMIT"_s) {
            outcome.text = texts.time;
            // The exit price is optional in a placement, so the label falls back to the limit
            // price.
            outcome.y = p->exitPrice.value_or(p->limit);
            outcome.colour = style.neutral;
        } else if (p->status == u"EXPIRED"_s) {
            // Only text and colour change; y stays at the limit.
            outcome.text = texts.expired;
            outcome.colour = style.neutral;
        }
        out.push_back(outcome);
    }
    return out;
}

// Offsets are in pixels with y growing downward, so Above is negative. A boxed label's centre
// moves left by half its width, which puts its right edge on the point. With f = 10 and text of 30
// by 12, p is 4 and the box is 38 by 14.4; Above gives dy = -(7.2 + 3) = -10.2, and boxed gives dx
// = -19.
SmcLabelGeometry measureSmcLabel(const SmcLabel &label, double f, QSizeF textSize)
{
    const double p = 0.4 * f;
    const double w = textSize.width() + 2 * p;
    const double h = textSize.height() + 0.6 * p;
    const double dx = label.boxed ? -w / 2 : 0.0;
    double dy = 0;
    if (label.placement == SmcLabelPlacement::Above)
        dy = -(h / 2 + 0.3 * f);
    else if (label.placement == SmcLabelPlacement::Below)
        dy = h / 2 + 0.3 * f;
    return SmcLabelGeometry{QSizeF(w, h), QPointF(dx, dy)};
}

QList<ObstacleMark> smcLabelBoxes(const SmcOverlayTexts &texts, const std::vector<qint64> &openTimes,
                                       const QList<QJsonObject> &setups, double fontSize,
                                       const std::function<QSizeF(const QString &)> &textSize)
{
    QList<ObstacleMark> out;
    // A default style is enough here, because colours affect neither the size nor the position of
    // a label.
    for (const SmcLabel &label : buildSmcLabels(SmcOverlayStyle{}, texts, openTimes, setups)) {
        const SmcLabelGeometry g = measureSmcLabel(label, fontSize, textSize(label.text));
        // The x values come from whole candle indices, so lround only restores the integer. The
        // mark mixes units: index and price for the anchor, pixels for the offset and size.
        out.append(ObstacleMark{static_cast<int>(std::lround(label.x)), label.y, g.centreOffset.x(),
                                  g.centreOffset.y(), g.size.width(), g.size.height()});
    }
    return out;
}

} // namespace vantorel
