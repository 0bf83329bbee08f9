/*
 * Holds the fixed text of the sample posts, written out once per language, and hands over the set
 * for a language code. sampleMessages() compares the code and calls one of the builder functions,
 * which makes a new vector on every call, so callers share no state. The builders run in parallel:
 * the same three posts in the same order, with the same file names, times, figures and markers,
 * and only the wording translated. A change to a figure, a line or a marker in one therefore has
 * to be repeated in the other three.
 */
#include "sample_messages.h"

using namespace Qt::StringLiterals;

namespace vantorel::tools {
namespace {
using M = SampleLine::Marker;

// Each entry is filled by position: file, channel, lines, time. Swapping two QString fields in
// SampleMessage would still compile but put the texts in the wrong place. The markers steer the
// painting: Heading gives bold text, Rise, Fall and Flat put a coloured shape in front, and None
// gives plain text in a dimmer colour.
std::vector<SampleMessage> english()
{
    // The figures have to add up: 17 + 9 + 16 = 42 tracked coins. The first post has ten lines and
    // the others seven each, which sets the image heights, as the painter gives every line one row
    // and cuts a long one short instead of wrapping it.
    return {
        {u"trend_summaries_list.png"_s, u"Vantorel Trend Summaries"_s,
         {{M::Heading, u"Market trend summary · 4h close"_s},
          {M::None, u"Tracked coins: 42 · Uptrends 17 · Downtrends 9 · Ranging 16"_s},
          {M::Heading, u"Confirmed rises"_s},
          {M::Rise, u"BTC/USDT  +2.41%  uptrend held for 6 candles"_s},
          {M::Rise, u"SOL/USDT  +4.87%  breakout confirmed on 4h"_s},
          {M::Rise, u"LINK/USDT  +3.12%  higher high above 18.40"_s},
          {M::Heading, u"Confirmed falls"_s},
          {M::Fall, u"DOGE/USDT  −3.56%  lost the 0.1520 support"_s},
          {M::Fall, u"XRP/USDT  −2.08%  lower low on rising volume"_s},
          {M::None, u"Next summary after the 08:00 UTC close."_s}},
         u"04:01"_s},
        {u"trend_summaries_status.png"_s, u"Vantorel Trend Summaries"_s,
         {{M::Heading, u"Confirmed rise · SOL/USDT"_s},
          {M::Rise, u"Trend stage: Uptrend (confirmed on 1h)"_s},
          {M::None, u"Price 148.32 · since signal +3.10%"_s},
          {M::Rise, u"4h agrees: uptrend since 02:00 UTC"_s},
          {M::Flat, u"1d: neutral, watching 152.00 resistance"_s},
          {M::None, u"Volume 1.8× the 20-candle average"_s},
          {M::None, u"For information only, not financial advice."_s}},
         u"09:14"_s},
        {u"trend_status_alert.png"_s, u"Vantorel Trend Status"_s,
         {{M::Heading, u"Trend status · BTC/USDT · 15m"_s},
          {M::Rise, u"Turned UP at 67,482.50"_s},
          {M::Heading, u"Higher-timeframe agreement 3/4"_s},
          {M::Rise, u"1h  UP"_s},
          {M::Rise, u"4h  UP"_s},
          {M::Flat, u"1d  NEUTRAL"_s},
          {M::None, u"Status stays until the next opposite close."_s}},
         u"13:45"_s},
    };
}

// Interval letters change meaning here: j stands for hours and h for days, so the English 1h is
// written 1j and 1d is written 1h. Copying an interval from english() unchanged would turn an hour
// into a day. Minutes keep their m, as in 15m.
std::vector<SampleMessage> malay()
{
    return {
        {u"trend_summaries_list.png"_s, u"Ringkasan Trend Vantorel"_s,
         {{M::Heading, u"Ringkasan trend pasaran · tutup 4j"_s},
          {M::None, u"Syiling dipantau: 42 · Naik 17 · Turun 9 · Mendatar 16"_s},
          {M::Heading, u"Kenaikan disahkan"_s},
          {M::Rise, u"BTC/USDT  +2.41%  trend naik kekal 6 lilin"_s},
          {M::Rise, u"SOL/USDT  +4.87%  penembusan disahkan pada 4j"_s},
          {M::Rise, u"LINK/USDT  +3.12%  puncak baharu melebihi 18.40"_s},
          {M::Heading, u"Penurunan disahkan"_s},
          {M::Fall, u"DOGE/USDT  −3.56%  sokongan 0.1520 ditembusi"_s},
          {M::Fall, u"XRP/USDT  −2.08%  paras rendah baharu, volum meningkat"_s},
          {M::None, u"Ringkasan seterusnya selepas tutup 08:00 UTC."_s}},
         u"04:01"_s},
        {u"trend_summaries_status.png"_s, u"Ringkasan Trend Vantorel"_s,
         {{M::Heading, u"Kenaikan disahkan · SOL/USDT"_s},
          {M::Rise, u"Peringkat trend: Naik (disahkan pada 1j)"_s},
          {M::None, u"Harga 148.32 · sejak isyarat +3.10%"_s},
          {M::Rise, u"4j bersetuju: naik sejak 02:00 UTC"_s},
          {M::Flat, u"1h: neutral, memantau rintangan 152.00"_s},
          {M::None, u"Volum 1.8× purata 20 lilin"_s},
          {M::None, u"Untuk makluman sahaja, bukan nasihat kewangan."_s}},
         u"09:14"_s},
        {u"trend_status_alert.png"_s, u"Status Trend Vantorel"_s,
         {{M::Heading, u"Status trend · BTC/USDT · 15m"_s},
          {M::Rise, u"Bertukar NAIK pada 67,482.50"_s},
          {M::Heading, u"Persetujuan jangka masa lebih tinggi 3/4"_s},
          {M::Rise, u"1j  NAIK"_s},
          {M::Rise, u"4j  NAIK"_s},
          {M::Flat, u"1h  NEUTRAL"_s},
          {M::None, u"Status kekal hingga penutupan bertentangan."_s}},
         u"13:45"_s},
    };
}

// Intervals are spelled out instead of using letters, such as 4小时 for 4h and 日线 for 1d. Pair
// names, prices and percentages stay as in english(), so they can be compared directly.
std::vector<SampleMessage> simplifiedChinese()
{
    return {
        {u"trend_summaries_list.png"_s, u"Vantorel 趋势摘要"_s,
         {{M::Heading, u"市场趋势摘要 · 4小时收盘"_s},
          {M::None, u"跟踪币种：42 · 上涨 17 · 下跌 9 · 震荡 16"_s},
          {M::Heading, u"已确认上涨"_s},
          {M::Rise, u"BTC/USDT  +2.41%  上涨趋势已保持 6 根K线"_s},
          {M::Rise, u"SOL/USDT  +4.87%  4小时突破已确认"_s},
          {M::Rise, u"LINK/USDT  +3.12%  突破 18.40 创新高"_s},
          {M::Heading, u"已确认下跌"_s},
          {M::Fall, u"DOGE/USDT  −3.56%  跌破 0.1520 支撑"_s},
          {M::Fall, u"XRP/USDT  −2.08%  放量创新低"_s},
          {M::None, u"下一次摘要将在 UTC 08:00 收盘后发送。"_s}},
         u"04:01"_s},
        {u"trend_summaries_status.png"_s, u"Vantorel 趋势摘要"_s,
         {{M::Heading, u"已确认上涨 · SOL/USDT"_s},
          {M::Rise, u"趋势阶段：上涨（1小时已确认）"_s},
          {M::None, u"价格 148.32 · 信号以来 +3.10%"_s},
          {M::Rise, u"4小时一致：自 UTC 02:00 起上涨"_s},
          {M::Flat, u"日线：中性，关注 152.00 阻力"_s},
          {M::None, u"成交量为 20 根K线均值的 1.8 倍"_s},
          {M::None, u"仅供参考，不构成投资建议。"_s}},
         u"09:14"_s},
        {u"trend_status_alert.png"_s, u"Vantorel 趋势状态"_s,
         {{M::Heading, u"趋势状态 · BTC/USDT · 15分钟"_s},
          {M::Rise, u"于 67,482.50 转为上涨"_s},
          {M::Heading, u"更高时间周期一致性 3/4"_s},
          {M::Rise, u"1小时  上涨"_s},
          {M::Rise, u"4小时  上涨"_s},
          {M::Flat, u"日线  中性"_s},
          {M::None, u"该状态将保持至下一次反向收盘。"_s}},
         u"13:45"_s},
    };
}

// More than a change of characters from simplifiedChinese(): some terms differ too, such as 盤整 for
// 震荡 and 壓力 for 阻力, so an edit there may need other words here.
std::vector<SampleMessage> traditionalChinese()
{
    return {
        {u"trend_summaries_list.png"_s, u"Vantorel 趨勢摘要"_s,
         {{M::Heading, u"市場趨勢摘要 · 4小時收盤"_s},
          {M::None, u"追蹤幣種：42 · 上漲 17 · 下跌 9 · 盤整 16"_s},
          {M::Heading, u"已確認上漲"_s},
          {M::Rise, u"BTC/USDT  +2.41%  上漲趨勢已維持 6 根K線"_s},
          {M::Rise, u"SOL/USDT  +4.87%  4小時突破已確認"_s},
          {M::Rise, u"LINK/USDT  +3.12%  突破 18.40 創新高"_s},
          {M::Heading, u"已確認下跌"_s},
          {M::Fall, u"DOGE/USDT  −3.56%  跌破 0.1520 支撐"_s},
          {M::Fall, u"XRP/USDT  −2.08%  放量創新低"_s},
          {M::None, u"下一次摘要將於 UTC 08:00 收盤後發送。"_s}},
         u"04:01"_s},
        {u"trend_summaries_status.png"_s, u"Vantorel 趨勢摘要"_s,
         {{M::Heading, u"已確認上漲 · SOL/USDT"_s},
          {M::Rise, u"趨勢階段：上漲（1小時已確認）"_s},
          {M::None, u"價格 148.32 · 訊號以來 +3.10%"_s},
          {M::Rise, u"4小時一致：自 UTC 02:00 起上漲"_s},
          {M::Flat, u"日線：中性，關注 152.00 壓力"_s},
          {M::None, u"成交量為 20 根K線均值的 1.8 倍"_s},
          {M::None, u"僅供參考，不構成投資建議。"_s}},
         u"09:14"_s},
        {u"trend_status_alert.png"_s, u"Vantorel 趨勢狀態"_s,
         {{M::Heading, u"趨勢狀態 · BTC/USDT · 15分鐘"_s},
          {M::Rise, u"於 67,482.50 轉為上漲"_s},
          {M::Heading, u"更高時間週期一致性 3/4"_s},
          {M::Rise, u"1小時  上漲"_s},
          {M::Rise, u"4小時  上漲"_s},
          {M::Flat, u"日線  中性"_s},
          {M::None, u"該狀態將維持至下一次反向收盤。"_s}},
         u"13:45"_s},
    };
}
} // namespace

// Codes are matched whole and with case, so "zh" does not catch "zh_Hant" and the order of the
// tests does not matter.
std::vector<SampleMessage> sampleMessages(const QString &language)
{
    if (language == u"ms"_s)
        return malay();
    if (language == u"zh"_s)
        return simplifiedChinese();
    if (language == u"zh_Hant"_s)
        return traditionalChinese();
    // Reached for "en" and for any code not tested above. A new language without its own test, or
    // a misspelling such as "zh_hant", gets English text and no error.
    return english();
}

} // namespace vantorel::tools
