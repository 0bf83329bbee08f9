/*
 * Builds the text rows that describe one candle and its enabled indicators, splits them into
 * display lines, and supplies the hint for each drawing tool. buildPriceReadout reads every series
 * at one index, formats the numbers of a row together through AlignedPrices and appends the row
 * with readoutRow. readoutLines can then join the indicator rows, and wrapReadoutLine breaks a
 * line at a width using the caller's measuring function. A missing value travels as NaN and turns
 * into a dash only when it is formatted, so it keeps its place in the row.
 */
#include "chart/price_readout.h"

#include <cmath>

#include "alerts/price_text.h"
#include "alerts/signed_percent.h"
#include "chart/price_overlay_palette.h"
#include "chart/price_pane_rules.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// readoutRow puts this after every piece, and readoutLines adds another between joined rows.
// wrapReadoutLine trims it when testing whether a piece fits, so it must stay pure white space.
const QString kGap = u"  "_s;
const QString kMissing = u"—"_s;

// A null buffer or an index outside the series gives NaN, so an indicator that is on but has no
// values yet still gets its row, filled with dashes.
double at(const SeriesBuffer &series, int i)
{
    return series && i >= 0 && i < static_cast<int>(series->size()) ? (*series)[static_cast<std::size_t>(i)]
                                                                     : std::numeric_limits<double>::quiet_NaN();
}

// For a value that stands alone in its row: formatPrice picks the decimals for this one number,
// while rows of several prices go through AlignedPrices to share them.
QString price(double value)
{
    return std::isfinite(value) ? formatPrice(value) : kMissing;
}

struct Texts
{
    AppLanguage language;
    // The four texts must come in this order: English, Malay, Simplified Chinese, Traditional
    // Chinese. They all have the same type, so the compiler does not notice a swap.
    QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant) const
    {
        return pickText(language, en, ms, zh, zhHant);
    }
};

// A line's prices at its common decimals, handed out in the order they were given.
class AlignedPrices
{
public:
    // All values must be known up front, because the decimals of each text depend on the whole
    // list.
    explicit AlignedPrices(const QList<double> &values) : m_texts(alignedPrices(values)) {}
    // Each call moves on by one, so callers must ask in the order they gave the values. Asking
    // past the end yields the dash.
    QString next() { return m_texts.value(m_at++, kMissing); }

private:
    QStringList m_texts;
    qsizetype m_at = 0;
};

} // namespace

// Takes the decimals from formatPrice's own text, by counting the characters after the point. If
// it writes "1.25" and "0.875", the result is 3. Values that are not finite are skipped, and a
// list without finite values or decimal points gives 0.
int alignedDecimals(const QList<double> &values)
{
    int decimals = 0;
    for (const double value : values) {
        if (!std::isfinite(value))
            continue;
        const QString text = formatPrice(value);
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0)
            decimals = std::max(decimals, static_cast<int>(text.size() - point - 1));
    }
    return decimals;
}

// Returns exactly one text per value, with a dash in the place of a value that is not finite, so
// positions match the input. With 3 common decimals, 1.25 becomes "1.250".
QStringList alignedPrices(const QList<double> &values)
{
    const int decimals = alignedDecimals(values);
    QStringList texts;
    for (const double value : values)
        texts.append(std::isfinite(value) ? QString::number(value, 'f', decimals) : kMissing);
    return texts;
}

// Open 100, high 110, low 95 and close 105 give a change of 5, or 5%, and an amplitude of 15%.
// Both percentages are relative to the open, so with an open of zero or one that is not finite
// they keep their initial values.
CandleChange CandleChange::of(double open, double high, double low, double close)
{
    CandleChange c;
    c.change = close - open;
    if (open != 0 && std::isfinite(open)) {
        c.changePercent = c.change / open * 100;
        c.amplitudePercent = (high - low) / open * 100;
    }
    return c;
}

// The pieces are taken by value, so the gaps go onto a copy and the caller's row stays as it was.
// The last piece gets a gap too.
void readoutRow(PriceReadout &readout, QList<ReadoutPiece> pieces)
{
    for (ReadoutPiece &piece : pieces)
        piece.text += kGap;
    readout.rows.append(std::move(pieces));
}

std::optional<PriceReadout> buildPriceReadout(const PriceReadoutInputs &in)
{
    if (in.count <= 0 || in.index < 0 || in.index >= in.count)
        return std::nullopt;
    const int i = in.index;
    const Texts t{in.language};
    const PriceOverlaySeries &o = in.overlays;
    // The order of the rows is the order of the blocks below; the set of enabled ids has no order
    // of its own.
    const auto on = [&](const char *id) { return in.enabled.contains(QString::fromLatin1(id)); };
    const auto muted = [&](const QString &text) { return ReadoutPiece{text, in.muted, false}; };
    // Marks the label that opens an indicator's row. wrapReadoutLine uses the mark to avoid
    // leaving such a label alone at the end of a line.
    const auto group = [&](const QString &text) { return ReadoutPiece{text, in.muted, false, true}; };
    const auto coloured = [](const QString &text, const QColor &colour, bool bold = false) {
        return ReadoutPiece{text, colour, bold};
    };
    PriceReadout readout;

    const double open = at(in.open, i);
    const double high = at(in.high, i);
    const double low = at(in.low, i);
    const double close = at(in.close, i);
    const CandleChange change = CandleChange::of(open, high, low, close);
    // A NaN change fails both comparisons and so gets the muted colour.
    const QColor changeColour = change.change > 0 ? in.rising : change.change < 0 ? in.falling : in.muted;
    // Unlike the prices, an unusable amplitude shows as 0.00 rather than as a dash.
    const QString amplitude = std::isfinite(change.amplitudePercent) ? QString::number(change.amplitudePercent, 'f', 2)
                                                                     : u"0.00"_s;
    const QList<double> candleValues{open, high, low, close};
    AlignedPrices ohlc(candleValues);
    // The change takes the common decimals of the four prices, so it lines up with them: with 2
    // decimals, an open of 1.25 and a close of 1.5 show 0.25.
    const QString changeText = std::isfinite(change.change)
        ? QString::number(change.change, 'f', alignedDecimals(candleValues))
        : kMissing;
    // The elements of a braced list are evaluated from left to right, which is what pairs the four
    // next() calls with O, H, L and C.
    readoutRow(readout, {muted(shortCandleTime(in.timestampAt ? in.timestampAt(i) : QString(), true)),
                         coloured(u"O "_s + ohlc.next(), in.base), coloured(u"H "_s + ohlc.next(), in.base),
                         coloured(u"L "_s + ohlc.next(), in.base), coloured(u"C "_s + ohlc.next(), in.base),
                         coloured(u"Chg "_s + formatSignedPercent(change.changePercent) + u'(' + changeText + u')',
                                  changeColour, true),
                         muted(u"Ampl "_s + amplitude + u'%')});

    // These numbers appear in the MA and EMA labels only. The series arrive already computed, so
    // changing a period here would relabel a line without changing its values.
    static const int periods[3] = {7, 25, 99};
    if (on("ma")) {
        QList<ReadoutPiece> row{group(u"MA"_s)};
        AlignedPrices values({at(o.ma[0], i), at(o.ma[1], i), at(o.ma[2], i)});
        for (int j = 0; j < 3; ++j)
            row.append(coloured(u"MA%1: "_s.arg(periods[j]) + values.next(), overlayPalette::ma(j)));
        readoutRow(readout, row);
    }
    if (on("ema")) {
        QList<ReadoutPiece> row{group(u"EMA"_s)};
        AlignedPrices values({at(o.ema[0], i), at(o.ema[1], i), at(o.ema[2], i)});
        for (int j = 0; j < 3; ++j)
            row.append(coloured(u"EMA%1: "_s.arg(periods[j]) + values.next(), overlayPalette::ema(j, in.rising)));
        readoutRow(readout, row);
    }
    if (on("bbi"))
        readoutRow(readout, {coloured(u"BBI(3,6,12,24): "_s + price(at(o.bbi, i)), overlayPalette::kBbi)});
    // Shared by the three indicators made of three lines. The labels a, b and c must follow the
    // order of the series array, which is upper, middle, lower; the three prices share their
    // decimals.
    const auto bands = [&](const QString &label, const std::array<SeriesBuffer, 3> &series, const QString &a,
                           const QString &b, const QString &c, const QColor &colour) {
        AlignedPrices values({at(series[0], i), at(series[1], i), at(series[2], i)});
        readoutRow(readout, {group(label), coloured(a + values.next(), colour), coloured(b + values.next(), colour),
                             coloured(c + values.next(), colour)});
    };
    if (on("boll"))
        bands(u"BOLL(20,2)"_s, o.boll, u"UB: "_s, u"MB: "_s, u"LB: "_s, overlayPalette::kBoll);
    if (on("sar")) {
        const double rising = at(o.sarRising, i);
        // The trend must be tested for NaN first, since NaN > 0.5 is false and would otherwise be
        // coloured as falling.
        const QColor colour = !std::isfinite(rising) ? overlayPalette::kSarUnknown : rising > 0.5 ? in.rising : in.falling;
        readoutRow(readout, {coloured(u"SAR(0.02,0.2): "_s + price(at(o.sar, i)), colour)});
    }
    if (on("dc"))
        bands(u"DC(20)"_s, o.dc, u"UP: "_s, u"MID: "_s, u"LOW: "_s, overlayPalette::kDc);
    if (on("kc"))
        bands(u"KC(20,10,2)"_s, o.kc, u"UP: "_s, u"MID: "_s, u"LOW: "_s, overlayPalette::kKc);
    if (on("ichimoku")) {
        // The first four lines only; the fifth, the lagging one, has no text in the readout.
        AlignedPrices values({at(o.ichimoku[0], i), at(o.ichimoku[1], i), at(o.ichimoku[2], i), at(o.ichimoku[3], i)});
        readoutRow(readout, {group(u"ICHIMOKU(9,26,52)"_s), coloured(u"Tenkan: "_s + values.next(), overlayPalette::kTenkan),
                             coloured(u"Kijun: "_s + values.next(), in.falling),
                             coloured(u"SpanA: "_s + values.next(), in.rising),
                             coloured(u"SpanB: "_s + values.next(), in.falling)});
    }
    if (on("td")) {
        // No list, or one that ends before this candle, counts as 0, which means no count. The
        // index was checked against the candle count above, not against the length of this list.
        const auto countAt = [i](const std::shared_ptr<const std::vector<int>> &counts) {
            return counts && i < static_cast<int>(counts->size()) ? (*counts)[static_cast<std::size_t>(i)] : 0;
        };
        const int down = countAt(o.tdDown);
        const int up = countAt(o.tdUp);
        ReadoutPiece value = muted(kMissing);
        // Should a candle carry both counts, the down count is the one shown.
        if (down > 0)
            value = coloured(t.pick(u"Down ", u"Turun ", u"下跌 ", u"下跌 ") + QString::number(down), in.falling, true);
        else if (up > 0)
            value = coloured(t.pick(u"Up ", u"Naik ", u"上涨 ", u"上漲 ") + QString::number(up), in.rising, true);
        readoutRow(readout, {group(u"TD"_s), value});
    }
    if (on("sr")) {
        QList<ReadoutPiece> row{group(u"S/R"_s)};
        const QString suffix = t.pick(u" touches", u" sentuhan", u" 次触及", u" 次觸及");
        // Holds pointers into in.zones, which stays in place for the whole call. order and bounds
        // are filled in step: each zone adds one pointer and two prices, low before high.
        QList<const SupportResistanceZone *> order;
        QList<double> bounds;
        // Two passes put the resistance zones before the support zones, whatever their order in
        // the input; within each kind the input order stays.
        for (const bool resistance : {true, false}) {
            for (const SupportResistanceZone &zone : in.zones) {
                if (zone.isResistance != resistance)
                    continue;
                order.append(&zone);
                bounds << zone.low << zone.high;
            }
        }
        AlignedPrices values(bounds);
        for (const SupportResistanceZone *zone : order) {
            // Taken in two statements on purpose: inside one concatenation the order of the two
            // next() calls would not be guaranteed, and low and high could change places.
            const QString low = values.next();
            const QString high = values.next();
            // Resistance takes the falling colour and support the rising one. A zone of rank 1
            // from 95 to 97 with 3 touches reads "S1 95–97 (3 touches)" when no decimals are
            // needed.
            row.append(coloured((zone->isResistance ? u"R"_s : u"S"_s) + QString::number(zone->rank) + u' ' + low + u'–'
                                    + high + u" ("_s + QString::number(zone->touches) + suffix + u')',
                                zone->isResistance ? in.falling : in.rising));
        }
        if (in.zones.isEmpty())
            row.append(muted(t.pick(u"No zones with 2+ touches", u"Tiada zon dengan 2+ sentuhan", u"没有触及 2 次以上的区域",
                                    u"沒有觸及 2 次以上的區域")));
        readoutRow(readout, row);
    }
    if (on("swing")) {
        QList<ReadoutPiece> row{group(u"Swing"_s)};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN stands in for a swing point that is absent, so the first text is still the high and
        // the second the low. It does not affect the common decimals.
        AlignedPrices values({in.swingHigh ? in.swingHigh->price : nan, in.swingLow ? in.swingLow->price : nan});
        const QString high = values.next();
        const QString low = values.next();
        // Each side appears only when its point exists, so with one point there is no dash for the
        // other; the single dash below stands for both being absent.
        if (in.swingHigh)
            row.append(coloured(t.pick(u"Swing H", u"Ayunan T", u"波段高", u"波段高") + u' ' + high, in.falling));
        if (in.swingLow)
            row.append(coloured(t.pick(u"Swing L", u"Ayunan R", u"波段低", u"波段低") + u' ' + low, in.rising));
        if (!in.swingHigh && !in.swingLow)
            row.append(muted(kMissing));
        readoutRow(readout, row);
    }
    return readout;
}

QList<QList<ReadoutPiece>> readoutLines(const PriceReadout &readout, double width)
{
    // Narrow displays keep one line per indicator, and a lone candle row has nothing to join.
    if (width < 540 || readout.rows.size() < 2)
        return readout.rows;
    QList<ReadoutPiece> combined;
    for (qsizetype r = 1; r < readout.rows.size(); ++r) {
        // A copy, so the extra gap does not end up in the readout passed in.
        QList<ReadoutPiece> row = readout.rows.at(r);
        // The last piece already ends with a gap from readoutRow; this second one sets
        // neighbouring indicators further apart than the values within one.
        if (!row.isEmpty())
            row.last().text += kGap;
        combined += row;
    }
    // From 540 up there are two lines, however many indicators are on: the candle row and
    // everything else.
    return {readout.rows.front(), combined};
}

// Fills lines greedily from left to right and keeps the pieces in order. No piece is ever split or
// dropped, and an empty line gives an empty list.
QList<QList<ReadoutPiece>> wrapReadoutLine(const QList<ReadoutPiece> &line, double width,
                                           const std::function<double(const ReadoutPiece &)> &measure)
{
    QList<QList<ReadoutPiece>> lines;
    QList<ReadoutPiece> current;
    double used = 0;
    for (const ReadoutPiece &piece : line) {
        // The gap after a line's last piece may hang over the edge: it shows nothing.
        ReadoutPiece bare = piece;
        bare.text = piece.text.trimmed();
        const double whole = measure(piece);
        // Earlier pieces count with their gaps, the new one without. With pieces 40 wide, 36
        // without the gap, a third fits into 118, since 80 + 36 = 116. The test is skipped for an
        // empty line, so a piece wider than the whole width still gets placed.
        if (!current.isEmpty() && used + measure(bare) > width) {
            QList<ReadoutPiece> carried;
            // A group label at the end moves down together with its first value. The size test
            // leaves it where it is when it is the only piece, as an empty line would be added
            // otherwise.
            if (current.size() > 1 && current.last().leadsGroup)
                carried.append(current.takeLast());
            lines.append(current);
            current = carried;
            // The carried label already takes up room on the new line.
            used = carried.isEmpty() ? 0 : measure(carried.front());
        }
        // After a break the piece is added without a second test, so a carried label and its value
        // stay together even if they are wider than the width.
        current.append(piece);
        used += whole;
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

// Ids are matched exactly, including upper and lower case. Cross and cursor place nothing and get
// an empty hint; an id without a branch of its own falls through to the two-point hint at the end.
QString drawingToolHint(AppLanguage language, const QString &tool)
{
    const Texts t{language};
    if (tool == u"cross" || tool == u"cursor")
        return {};
    if (tool == u"longPosition")
        return t.pick(u"Tap once at the entry price. A 1:1 target and stop are created for you; drag the handles to adjust. "
                      u"Visual plan only—not an order.",
                      u"Ketik sekali pada harga masuk. Sasaran dan henti rugi 1:1 dibuat untuk anda; seret pemegang untuk "
                      u"melaras. Pelan visual sahaja—bukan pesanan.",
                      u"在入场价点按一次。系统会为你创建 1:1 的目标与止损；拖动手柄即可调整。仅为可视化计划，并非下单。",
                      u"在進場價點按一次。系統會為你建立 1:1 的目標與停損；拖動控點即可調整。僅為視覺化計畫，並非下單。");
    // Kept apart from the long position because the sides are reversed: here the text names the
    // target below the entry and the stop above it.
    if (tool == u"shortPosition")
        return t.pick(u"Tap once at the entry price. A 1:1 target below and stop above are created for you; drag the handles "
                      u"to adjust. Visual plan only—not an order.",
                      u"Ketik sekali pada harga masuk. Sasaran 1:1 di bawah dan henti rugi di atas dibuat untuk anda; seret "
                      u"pemegang untuk melaras. Pelan visual sahaja—bukan pesanan.",
                      u"在入场价点按一次。系统会为你在下方创建 1:1 目标、在上方创建止损；拖动手柄即可调整。仅为可视化计划，并非下单。",
                      u"在進場價點按一次。系統會為你在下方建立 1:1 目標、在上方建立停損；拖動控點即可調整。僅為視覺化計畫，並非下單。");
    if (tool == u"datePriceRange")
        return t.pick(u"Drag or tap two corners to measure price change, percentage, bars and elapsed time.",
                      u"Seret atau ketik dua penjuru untuk mengukur perubahan harga, peratusan, bar dan masa berlalu.",
                      u"拖动或点按两个角，测量价格变化、百分比、K 线数与经过时间。",
                      u"拖動或點按兩個角，測量價格變化、百分比、K 線數與經過時間。");
    if (tool == u"priceRange")
        return t.pick(u"Drag or tap two corners to measure price and percentage change.",
                      u"Seret atau ketik dua penjuru untuk mengukur perubahan harga dan peratusan.",
                      u"拖动或点按两个角，测量价格与百分比变化。", u"拖動或點按兩個角，測量價格與百分比變化。");
    if (tool == u"dateRange")
        return t.pick(u"Drag or tap the start and end to measure bars and elapsed time.",
                      u"Seret atau ketik permulaan dan penghujung untuk mengukur bar dan masa berlalu.",
                      u"拖动或点按起点与终点，测量 K 线数与经过时间。", u"拖動或點按起點與終點，測量 K 線數與經過時間。");
    if (tool == u"angleRuler")
        return t.pick(u"Drag or tap two points to measure the screen angle and price change.",
                      u"Seret atau ketik dua titik untuk mengukur sudut skrin dan perubahan harga.",
                      u"拖动或点按两个点，测量屏幕角度与价格变化。", u"拖動或點按兩個點，測量螢幕角度與價格變化。");
    // The only hint that asks for two different steps: two taps fix the first boundary and a third
    // sets the parallel one.
    if (tool == u"channel")
        return t.pick(u"Tap the two ends of the first boundary, then a point on the parallel boundary.",
                      u"Ketik dua hujung sempadan pertama, kemudian satu titik pada sempadan selari.",
                      u"点按第一条边界的两端，再点按平行边界上的一点。", u"點按第一條邊界的兩端，再點按平行邊界上的一點。");
    if (tool == u"triangle")
        return t.pick(u"Tap three corners to draw a triangle.", u"Ketik tiga penjuru untuk melukis segi tiga.",
                      u"点按三个角来绘制三角形。", u"點按三個角來繪製三角形。");
    if (tool == u"pen")
        return t.pick(u"Drag with one finger or the mouse to draw. Two fingers zoom without drawing.",
                      u"Seret dengan satu jari atau tetikus untuk melukis. Dua jari mengezum tanpa melukis.",
                      u"用一根手指或鼠标拖动来绘制。两根手指缩放，不会绘制。", u"用一根手指或滑鼠拖動來繪製。兩根手指縮放，不會繪製。");
    if (tool == u"measure")
        return t.pick(u"Drag to measure, or tap the start and end. Shows signed price/percentage change, candle distance, "
                      u"elapsed time and candle volume (both endpoint candles included; — if any volume is unavailable). "
                      u"Cursor edits saved ranges. Two fingers cancel placement and zoom. Not trade P&L.",
                      u"Seret untuk mengukur, atau ketik permulaan dan penghujung. Menunjukkan perubahan harga/peratusan "
                      u"bertanda, jarak lilin, masa berlalu dan volum lilin (kedua-dua lilin hujung termasuk; — jika ada "
                      u"volum yang tiada). Kursor mengedit julat yang disimpan. Dua jari membatalkan peletakan dan mengezum. "
                      u"Bukan untung rugi dagangan.",
                      u"拖动进行测量，或点按起点与终点。显示带符号的价格/百分比变化、K 线距离、经过时间与 K 线成交量（含两端 K 线；"
                      u"任一成交量不可用时显示 —）。光标可编辑已保存的区间。两根手指取消放置并缩放。并非交易盈亏。",
                      u"拖動進行測量，或點按起點與終點。顯示帶正負號的價格/百分比變化、K 線距離、經過時間與 K 線成交量（含兩端 K 線；"
                      u"任一成交量不可用時顯示 —）。游標可編輯已儲存的區間。兩根手指取消放置並縮放。並非交易損益。");
    // Both tools need a single point, so they share one hint.
    if (tool == u"text" || tool == u"horizontal")
        return t.pick(u"Tap once on the chart to place.", u"Ketik sekali pada carta untuk meletakkan.", u"在图表上点按一次即可放置。",
                      u"在圖表上點按一次即可放置。");
    // The default for every remaining id. A new tool that is not placed by a start and an end
    // point needs its own branch above, or its users are told to tap two points.
    return t.pick(u"Tap the start and end points on the chart.", u"Ketik titik permulaan dan penghujung pada carta.",
                  u"在图表上点按起点与终点。", u"在圖表上點按起點與終點。");
}

} // namespace vantorel
