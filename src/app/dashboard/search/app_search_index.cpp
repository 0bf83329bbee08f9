/*
 * Turns the user's coins and the settings pages into search entries and picks the ones a query
 * matches. Keywords are looked up by id and split when entries are made; ranking then normalises
 * the query and the entries' texts in the same way, so blanks and slashes make no difference. A
 * separate path reads the query as the name of a coin that could be added. Nothing is kept between
 * calls except tables and expressions that are built on first use and then only read.
 */
#include "dashboard/search/app_search_index.h"

#include <algorithm>

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "dashboard/page/dashboard_sections.h"
#include "foundation/values/symbol_helpers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// One id's keywords as a single list per language, cut apart later by splitKeywords. The pointers
// refer to string literals, which live as long as the program, so copies need no ownership.
struct KeywordTexts
{
    const char16_t *en;
    const char16_t *ms;
    const char16_t *zh;
    const char16_t *zhHant;
};

const QHash<QString, KeywordTexts> &keywordTable()
{
    // The keys must match the entry ids exactly: an id without a row gets no keywords and raises
    // no error. The rows for settings pages use the ids listed in settingsSearchEntries.
    static const QHash<QString, KeywordTexts> table{
        {u"overview"_s, {u"overview, summary, home, brief, bias, evidence", u"gambaran, ringkasan, utama, kecenderungan, bukti",
                         u"概览, 总结, 首页, 倾向, 证据", u"概覽, 總結, 首頁, 傾向, 證據"}},
        {u"market_pulse"_s, {u"pulse, MACD, signal insights, momentum, breadth, signal timeline",
                             u"nadi, MACD, isyarat, momentum, keluasan, garis masa isyarat",
                             u"脉搏, MACD, 信号洞察, 动能, 市场广度, 信号时间线", u"脈搏, MACD, 訊號洞察, 動能, 市場廣度, 訊號時間線"}},
        {u"trend_tracker"_s, {u"trend, strength, sparkline, macro, hold", u"trend, kekuatan, makro, tahan",
                              u"趋势, 强度, 宏观, 持有", u"趨勢, 強度, 宏觀, 持有"}},
        {u"strategy_signals"_s, {u"strategy, mega signal, super signal, trade ready, setup",
                                 u"strategi, isyarat mega, isyarat super, sedia dagangan, persediaan",
                                 u"策略, 超级信号, 可交易, 形态", u"策略, 超級訊號, 可交易, 形態"}},
        {u"scanner_intelligence"_s, {u"scanner, breakout, replay, rotation, follow-through, signal analysis",
                                     u"pengimbas, penembusan, ulang tayang, putaran, susulan, analisis isyarat",
                                     u"扫描, 突破, 回放, 轮动, 后续走势, 信号分析", u"掃描, 突破, 回放, 輪動, 後續走勢, 訊號分析"}},
        {u"price_candlestick"_s,
         {u"chart, candles, candlestick, price, MA, EMA, BOLL, MACD, RSI, KDJ, TD, volume, taker flow, funding, FR, open "
          u"interest, OI, long short, L/S, basis, liquidations, large trades, drawing, share, price alerts",
          u"carta, lilin, harga, MA, EMA, BOLL, MACD, RSI, KDJ, TD, volum, aliran taker, pembiayaan, kepentingan terbuka, "
          u"panjang pendek, asas, pembubaran, dagangan besar, lukisan, kongsi, amaran harga",
          u"图表, K线, 蜡烛图, 价格, MA, EMA, BOLL, MACD, RSI, KDJ, TD, 成交量, 主动买卖, 资金费率, 持仓量, 多空比, 基差, 爆仓, "
          u"大额成交, 画线, 分享, 价格提醒",
          u"圖表, K線, 蠟燭圖, 價格, MA, EMA, BOLL, MACD, RSI, KDJ, TD, 成交量, 主動買賣, 資金費率, 持倉量, 多空比, 基差, 爆倉, "
          u"大額成交, 畫線, 分享, 價格提醒"}},
        {u"price_oi_analysis"_s,
         {u"open interest, OI, new longs, short covering, long liquidation, new shorts, funding, CVD, anomaly, outcomes",
          u"kepentingan terbuka, OI, posisi panjang baharu, tutup jual, pembubaran, pembiayaan, CVD, anomali, hasil",
          u"持仓量, OI, 新多, 空头回补, 多头爆仓, 新空, 资金费率, CVD, 异常, 历史结果",
          u"持倉量, OI, 新多, 空頭回補, 多頭爆倉, 新空, 資金費率, CVD, 異常, 歷史結果"}},
        {u"market_forecast"_s, {u"forecast, prediction, probability, target, horizon",
                                u"ramalan, kebarangkalian, sasaran, tempoh", u"预测, 概率, 目标, 周期", u"預測, 機率, 目標, 週期"}},
        {u"market_confirmation"_s, {u"confirmation, confirmed, conflict, multi-timeframe, agreement",
                                    u"pengesahan, disahkan, konflik, pelbagai rangka masa, persetujuan",
                                    u"确认, 冲突, 多周期, 一致", u"確認, 衝突, 多週期, 一致"}},
        {u"trends_info"_s, {u"table, trends, records, history, market regime",
                            u"jadual, trend, rekod, sejarah, rejim pasaran", u"表格, 趋势, 记录, 历史, 市场状态",
                            u"表格, 趨勢, 紀錄, 歷史, 市場狀態"}},
        {u"daily_report"_s, {u"daily report, performance, pnl, profit", u"laporan harian, prestasi, untung rugi",
                             u"日报, 表现, 盈亏", u"日報, 表現, 盈虧"}},
        {u"macd_shadow_books"_s, {u"shadow books, paper book, backtest, live book",
                                  u"buku bayangan, buku kertas, ujian balik", u"影子账本, 模拟账本, 回测", u"影子帳本, 模擬帳本, 回測"}},
        {u"settings"_s, {u"language, theme, dark, light, text size, font, share, update, privacy",
                         u"bahasa, tema, gelap, cerah, saiz teks, kongsi, kemas kini, privasi",
                         u"语言, 主题, 深色, 浅色, 文字大小, 字体, 分享, 更新, 隐私",
                         u"語言, 主題, 深色, 淺色, 文字大小, 字體, 分享, 更新, 隱私"}},
        {u"color_preferences"_s, {u"colour, color, red, green, up, down, rising", u"warna, merah, hijau, naik, turun",
                                  u"颜色, 红, 绿, 涨, 跌", u"顏色, 紅, 綠, 漲, 跌"}},
        {u"widget_settings"_s, {u"widgets, show, hide, panels", u"widget, tunjuk, sembunyi, panel",
                                u"小组件, 显示, 隐藏, 面板", u"小工具, 顯示, 隱藏, 面板"}},
        {u"my_coins"_s, {u"coins, symbols, add coin, remove coin, watchlist",
                         u"syiling, simbol, tambah syiling, buang syiling, senarai pantau",
                         u"币种, 交易对, 添加币种, 删除币种, 自选", u"幣種, 交易對, 新增幣種, 刪除幣種, 自選"}},
        {u"price_alerts"_s, {u"alerts, alert, price alert, notification", u"amaran, makluman, amaran harga, pemberitahuan",
                             u"提醒, 价格提醒, 通知", u"提醒, 價格提醒, 通知"}},
        {u"profiles"_s,
         {u"profile, password, timezone, alert sounds, sound, mute, MACD profile, authenticator, delete account",
          u"profil, kata laluan, zon masa, bunyi amaran, senyap, profil MACD, pengesah, padam akaun",
          u"个人资料, 密码, 时区, 提醒声音, 静音, MACD 配置, 验证器, 删除账户",
          u"個人資料, 密碼, 時區, 提醒聲音, 靜音, MACD 設定, 驗證器, 刪除帳戶"}},
    };
    return table;
}

QString keywordText(const KeywordTexts &texts, AppLanguage language)
{
    return pickText(language, texts.en, texts.ms, texts.zh, texts.zhHant);
}

int scoreOf(const AppSearchEntry &entry, const QString &q)
{
    // q must be normalised and not empty, because any text starts with an empty string and would
    // score 0.
    const QString title = normalizeSearchText(entry.title);
    if (title.startsWith(q))
        return 0;
    if (title.contains(q))
        return 1;
    bool contains = false;
    for (const QString &keyword : entry.keywords) {
        const QString k = normalizeSearchText(keyword);
        if (k.startsWith(q))
            return 2;
        // A keyword that merely holds q is remembered, not returned, because a later one may start
        // with it. With the keyword "open interest", "interest" scores 3 and "openint" scores 2,
        // unless the title or another keyword does better.
        contains = contains || k.contains(q);
    }
    return contains ? 3 : -1;
}
} // namespace

QString normalizeSearchText(const QString &text)
{
    // "BTC/USDT", "btc-usdt" and "btc usdt" all become "btcusdt", and "L/S" becomes "ls". Words
    // are run together, so a match can cross a word boundary.
    static const QRegularExpression separators(u"[\\s/\\\\._\\-·,:;()\\[\\]]+"_s);
    QString lower = text.toLower();
    lower.remove(separators);
    return lower;
}

QList<AppSearchEntry> rankSearchEntries(const QList<AppSearchEntry> &entries, const QString &query)
{
    const QString q = normalizeSearchText(query);
    // A query made of separators, such as "/", ends here, which keeps an empty string away from
    // scoreOf.
    if (q.isEmpty())
        return {};
    QList<std::pair<int, qsizetype>> scored;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int score = scoreOf(entries.at(i), q);
        if (score >= 0)
            scored.append({score, i});
    }
    // Compares scores alone, so the stable sort leaves ties in input order. Among the English
    // settings entries, "alert" scores 1 in the title "All alerts" and 2 for Profiles through
    // "alert sounds", so "All alerts" comes first.
    std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<AppSearchEntry> ranked;
    for (const auto &[score, index] : scored)
        ranked.append(entries.at(index));
    return ranked;
}

QStringList splitKeywords(const QString &text)
{
    // Blanks do not split, so "open interest" stays one keyword.
    static const QRegularExpression commas(u"[,，、]"_s);
    QStringList parts;
    for (const QString &part : text.split(commas)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts;
}

QStringList searchKeywordsOf(const QString &id, AppLanguage language)
{
    const auto it = keywordTable().constFind(id);
    if (it == keywordTable().constEnd())
        return {};
    // The English words are added so that they find a page whatever the language. With English
    // chosen the list appears twice, which changes no score, as scoreOf looks for the best match.
    return splitKeywords(keywordText(*it, language)) + splitKeywords(keywordText(*it, AppLanguage::English));
}

QList<AppSearchEntry> settingsSearchEntries(AppLanguage language)
{
    struct Page
    {
        QString id;
        Glyph icon;
        const char16_t *en;
        const char16_t *ms;
        const char16_t *zh;
        const char16_t *zhHant;
    };
    // This order is the order of the entries and so decides ties in the ranking. The table is
    // built once, so it holds the titles in four languages and the choice is made on each call.
    static const Page pages[] = {
        {u"settings"_s, Glyph::Settings, u"Settings", u"Tetapan", u"设置", u"設定"},
        {u"color_preferences"_s, Glyph::Tune, u"Colour preferences", u"Pilihan warna", u"颜色偏好", u"顏色偏好"},
        {u"widget_settings"_s, Glyph::SpaceDashboardOutlined, u"Dashboard widgets", u"Widget papan pemuka", u"仪表板小组件",
         u"儀表板小工具"},
        {u"my_coins"_s, Glyph::CandlestickChart, u"My Coins", u"Syiling Saya", u"我的代币", u"我的代幣"},
        {u"price_alerts"_s, Glyph::CampaignOutlined, u"All alerts", u"Semua makluman", u"全部提醒", u"全部提醒"},
        {u"profiles"_s, Glyph::PersonOutline, u"Profiles", u"Profil", u"个人资料", u"個人資料"},
    };
    QList<AppSearchEntry> entries;
    for (const Page &page : pages) {
        AppSearchEntry entry;
        entry.id = page.id;
        entry.kind = AppSearchKind::Setting;
        entry.title = pickText(language, page.en, page.ms, page.zh, page.zhHant);
        entry.icon = page.icon;
        // The English title is a keyword in any language. With Simplified Chinese chosen, "my c"
        // becomes "myc", which starts "mycoins", so that page scores 2 although its title is
        // Chinese.
        entry.keywords = QStringList{QString::fromUtf16(page.en)} + searchKeywordsOf(page.id, language);
        entries.append(entry);
    }
    return entries;
}

QList<AppSearchEntry> coinSearchEntries(const QStringList &pairs, bool chartAvailable, AppLanguage language)
{
    QList<AppSearchEntry> entries;
    for (const QString &pair : pairs) {
        AppSearchEntry entry;
        entry.id = u"coin:"_s + pair;
        entry.kind = AppSearchKind::Coin;
        entry.title = pair;
        entry.icon = Glyph::CandlestickChart;
        entry.keywords = QStringList{pair.section(u'/', 0, 0)};
        // Tells the user what a click will do, so chartAvailable has to agree with the action
        // candidates attaches.
        entry.subtitle = chartAvailable
                             ? pickText(language, u"Open in Do Vuvov", u"Buka dalam Carta Saya", u"在我的图表中打开",
                                        u"在我的圖表中開啟")
                             : pickText(language, u"Price alerts", u"Makluman harga", u"价格提醒", u"價格提醒");
        entries.append(entry);
    }
    return entries;
}

QStringList userCoinPairs(const QJsonArray &coins)
{
    QStringList pairs;
    for (const QJsonValue &coin : coins) {
        if (!coin.isObject())
            continue;
        const QJsonValue symbol = coin.toObject().value(u"symbol"_s);
        // A symbol that is not a string goes through QVariant: a number becomes its digits, a
        // missing symbol an empty string.
        const QString pair = formatPairSymbol(symbol.isString() ? symbol.toString() : symbol.toVariant().toString());
        // A repeated pair keeps the place of its first appearance.
        if (!pair.isEmpty() && !pairs.contains(pair))
            pairs.append(pair);
    }
    return pairs;
}

std::optional<QString> coinOfferFor(const QString &query, const QStringList &pairs, bool loadingCoins,
                                    bool findsAppPart)
{
    // While the coins load, the pairs are incomplete and an offer could name a coin the user
    // already has.
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty() || loadingCoins || findsAppPart)
        return std::nullopt;
    static const QRegularExpression blanks(u"\\s+"_s);
    // Blanks and slashes go before the suffix test: "doge / usdt" becomes "DOGE/USDT", then
    // "DOGEUSDT", then "DOGE". "USDT" alone is cut to nothing and fails the shape below.
    QString c = trimmed.toUpper();
    c.remove(blanks);
    c.remove(u'/');
    if (c.endsWith(u"USDT"_s))
        c.chop(4);
    // The length counts after the suffix is cut. The letter test turns away plain numbers such as
    // "2024", while "X2" passes; text in other scripts fails the shape.
    static const QRegularExpression shape(u"^[A-Z0-9]{2,12}$"_s);
    static const QRegularExpression letter(u"[A-Z]"_s);
    if (!shape.match(c).hasMatch() || !letter.match(c).hasMatch())
        return std::nullopt;
    for (const QString &pair : pairs) {
        // Compares whole names, so holding BTC/USDT stops an offer of BTC but not one of BT.
        if (pair.section(u'/', 0, 0) == c)
            return std::nullopt;
    }
    return c;
}

} // namespace vantorel
