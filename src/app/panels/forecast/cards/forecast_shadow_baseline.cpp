/*
 * Builds the blocks that compare a coin's paper books, one table per book with a column per
 * horizon, from the "shadow_baseline" object of the shown rows. shadowBaselineBooks decides which
 * books appear, in what order, and which one is live; buildShadowBaselineComparison then adds the
 * notices and fills each table. The live key drives several things at once: the notice, the role
 * in the title, the icon and the accent. The small accessors at the top walk the nested JSON, so
 * cell functions name only the book and the group they need.
 */
#include "panels/forecast/cards/forecast_shadow_baseline.h"

#include <array>

#include <QJsonArray>

#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/forecast_book_labels.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Used in the live notice and again as the role in the live book's title, so both change together.
constexpr LocalizedText kLiveBook{u"Live book", u"Buku langsung", u"实盘账本", u"實盤帳本"};
constexpr LocalizedText kSetByAdmin{u"Set by Administrator", u"Ditetapkan oleh Pentadbir", u"由管理员设置",
                                    u"由管理員設定"};
constexpr LocalizedText kDefault{u"Default", u"Lalai", u"默认", u"預設"};
constexpr LocalizedText kReference{u"System Baseline reference", u"Rujukan Garis Dasar Sistem", u"系统基准参考",
                                   u"系統基準參考"};
constexpr LocalizedText kPrevious{u"Previously observed book", u"Buku yang diperhatikan sebelum ini", u"此前观察的账本",
                                  u"先前觀察的帳本"};
constexpr LocalizedText kTitle{u"Paper books · prospective forecast linkage", u"Buku simulasi · pautan ramalan prospektif",
                               u"模拟账本 · 前向预测关联", u"模擬帳本 · 前向預測關聯"};
// Serves both as the label of the "matched_baseline" group and as the title of each book's
// collapsible tile.
constexpr LocalizedText kMatched{u"Book trades with verified pre-entry forecasts",
                                 u"Dagangan buku dengan ramalan sah sebelum kemasukan", u"具备入场前已验证预测的账本交易",
                                 u"具備進場前已驗證預測的帳本交易"};
constexpr LocalizedText kClosed{u"Closed paper trades", u"Dagangan simulasi ditutup", u"已平仓模拟交易", u"已平倉模擬交易"};
constexpr LocalizedText kMeanR{u"Mean stored paper R", u"Purata R simulasi tersimpan", u"已记录模拟交易平均 R",
                               u"已記錄模擬交易平均 R"};
constexpr LocalizedText kWinRate{u"Paper win rate", u"Kadar kemenangan simulasi", u"模拟交易胜率", u"模擬交易勝率"};
// The label of a row that counts trades, not a message shown when data is missing.
constexpr LocalizedText kUnavailable{u"No verified pre-entry forecast", u"Tiada ramalan sah sebelum kemasukan",
                                     u"无入场前已验证预测", u"無進場前已驗證預測"};
constexpr LocalizedText kInterval{u"Aligned keep/skip vs matched baseline · 95% R interval",
                                  u"Kekal/langkau selaras berbanding garis dasar sepadan · selang R 95%",
                                  u"方向一致的保留／跳过与匹配基准 · 95% R 区间", u"方向一致的保留／跳過與匹配基準 · 95% R 區間"};
constexpr LocalizedText kCalculated{u"Evidence last calculated", u"Bukti terakhir dikira", u"证据最后计算时间",
                                    u"證據最後計算時間"};
constexpr LocalizedText kUnverifiedLive{
    u"The configured live book could not be verified. Existing paper-book results remain available; no trading "
    u"settings are changed.",
    u"Buku langsung yang dikonfigurasi tidak dapat disahkan. Keputusan buku simulasi sedia ada kekal tersedia; tiada "
    u"tetapan dagangan diubah.",
    u"无法验证已配置的实盘账本。现有模拟账本结果仍可查看；交易设置未作任何更改。",
    u"無法驗證已設定的實盤帳本。現有模擬帳本結果仍可查看；交易設定未作任何變更。"};
constexpr LocalizedText kExplanation{
    u"Observation follows the Administrator-selected live book, otherwise the environment default. System Baseline "
    u"stays as a reference; each book's history and existing entry associations remain separate after a switch. Only "
    u"original forecasts verified available before entry are linked. These are whole-trade paper returns, not "
    u"forecast-horizon accuracy; fees and fills are not reconstructed. Keep/skip subsets are observational, not proof "
    u"that an executed filter improves returns. Trade filters do not recalculate book-level evidence. Trading rules "
    u"are unchanged.",
    u"Pemerhatian mengikut buku langsung yang dipilih Pentadbir, jika tidak, lalai persekitaran. Garis Dasar Sistem "
    u"kekal sebagai rujukan; sejarah setiap buku dan kaitan kemasukan sedia ada kekal berasingan selepas pertukaran. "
    u"Hanya ramalan asal yang disahkan tersedia sebelum kemasukan dipautkan. Ini ialah pulangan simulasi keseluruhan "
    u"dagangan, bukan ketepatan ufuk ramalan; yuran dan pelaksanaan tidak dibina semula. Subset kekal/langkau adalah "
    u"pemerhatian, bukan bukti bahawa penapis yang dilaksanakan meningkatkan pulangan. Penapis dagangan tidak mengira "
    u"semula bukti peringkat buku. Peraturan dagangan tidak berubah.",
    u"观察跟随管理员选定的实盘账本，否则采用环境默认值。系统基准保留作参考；切换后各账本的历史及现有入场关联仍保持独立。"
    u"仅关联经验证在入场前已可用的原始预测。这些是整笔交易的模拟收益，而非预测时长的准确度；未重建手续费与成交。"
    u"保留／跳过子集仅为观察结果，不能证明执行筛选可提高收益。交易筛选不会重新计算账本层面的证据。交易规则不变。",
    u"觀察跟隨管理員選定的實盤帳本，否則採用環境預設值。系統基準保留作參考；切換後各帳本的歷史及現有進場關聯仍保持獨立。"
    u"僅關聯經驗證在進場前已可用的原始預測。這些是整筆交易的模擬收益，而非預測時長的準確度；未重建手續費與成交。"
    u"保留／跳過子集僅為觀察結果，不能證明執行篩選可提高收益。交易篩選不會重新計算帳本層面的證據。交易規則不變。"};

// The key is the name under the book's "groups" object; the label becomes the prefix of the rows
// made for that group.
struct Group
{
    QString key;
    LocalizedText label;
};

// Built on the first call, since the QString keys rule out a constexpr table like the ones above.
// The list order is the row order in the table. The "unavailable" group is left out because it has
// a single row of its own with a different field.
const std::array<Group, 6> &groups()
{
    static const std::array<Group, 6> list{{
        {u"all"_s, {u"All book paper trades", u"Semua dagangan simulasi buku", u"账本全部模拟交易", u"帳本全部模擬交易"}},
        {u"matched_baseline"_s, kMatched},
        {u"aligned"_s, {u"Forecast-aligned", u"Selaras dengan ramalan", u"与预测方向一致", u"與預測方向一致"}},
        {u"opposed"_s, {u"Forecast-opposed", u"Bertentangan dengan ramalan", u"与预测方向相反", u"與預測方向相反"}},
        {u"neutral"_s, {u"Neutral forecast", u"Ramalan neutral", u"中性预测", u"中性預測"}},
        {u"qualified_aligned"_s,
         {u"Policy-qualified alignment", u"Penjajaran layak mengikut dasar", u"符合策略证据要求的方向一致交易",
          u"符合策略證據要求的方向一致交易"}},
    }};
    return list;
}

QJsonObject baselineOf(const QJsonObject &row)
{
    return mapFieldOrEmpty(row, u"shadow_baseline"_s);
}

// Reads shadow_baseline / books / key of one row.
QJsonObject bookOf(const QJsonObject &row, const QString &key)
{
    return mapFieldOrEmpty(mapFieldOrEmpty(baselineOf(row), u"books"_s), key);
}

// One level further down: for the group "aligned" the path is shadow_baseline / books / book /
// groups / aligned.
QJsonObject groupOf(const QJsonObject &row, const QString &book, const QString &group)
{
    return mapFieldOrEmpty(mapFieldOrEmpty(bookOf(row, book), u"groups"_s), group);
}

// Each row may carry its own live record. The loop does not stop at the first, so the last
// non-empty one in row order wins; an empty object means that no row has one.
QJsonObject lastLiveRecord(const ForecastRowsByHorizon &rows)
{
    QJsonObject live;
    for (const QJsonObject &row : rows) {
        const QJsonObject record = mapFieldOrEmpty(baselineOf(row), u"live_book"_s);
        if (!record.isEmpty())
            live = record;
    }
    return live;
}

// It is enough that one row lists the key in its "reference_books" array; a value that is no array
// counts as not listed.
bool isReferenceBook(const ForecastRowsByHorizon &rows, const QString &key)
{
    return anyRow(rows, [&key](const QJsonObject &row) {
        const QJsonValue books = baselineOf(row).value(u"reference_books"_s);
        return books.isArray() && books.toArray().contains(QJsonValue(key));
    });
}

ForecastTableCell toned(QString text, std::optional<QColor> color = std::nullopt)
{
    return {.text = std::move(text), .color = std::move(color), .bold = false, .semanticsLabel = {}, .key = {}};
}
} // namespace

// Collects the books of all given rows, finds the live key, applies the filter and sorts. The live
// key is reported even when its book is not in the returned list, so callers must not assume that
// it is.
QStringList shadowBaselineBooks(const ForecastRowsByHorizon &rows, const QString &bookFilter, bool tradeRiskView,
                                QString *liveKey)
{
    QStringList keys;
    for (const QJsonObject &row : rows) {
        for (const QString &key : shadowBaselineOf(row)) {
            // Rows of several horizons usually name the same books; without this test a book would
            // get one section per row.
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    const QJsonObject live = lastLiveRecord(rows);
    QString live_;
    // The live book counts as verified only with a boolean true in "available" and a text key.
    // Otherwise the key stays empty, which the builder below takes as the sign for its warning.
    if (live.value(u"available"_s) == QJsonValue(true) && live.value(u"book_key"_s).isString())
        live_ = live.value(u"book_key"_s).toString();
    if (liveKey)
        *liveKey = live_;
    // The filter acts only in the trade-risk view. A filter naming a book that no row has leaves
    // an empty list, and the whole comparison then disappears.
    if (tradeRiskView && !bookFilter.isEmpty())
        keys = keys.contains(bookFilter) ? QStringList{bookFilter} : QStringList{};
    // The live book sorts before the rest and the others follow by key: b, a, c with c live
    // becomes c, a, b. The first test must be true only when exactly one side is live, or the
    // comparator would not be a valid ordering for std::sort.
    std::sort(keys.begin(), keys.end(), [&live_](const QString &a, const QString &b) {
        if ((a == live_) != (b == live_))
            return a == live_;
        return a < b;
    });
    return keys;
}

ForecastBlocks buildShadowBaselineComparison(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const ThemeTokens &theme = context.theme;
    const AppLocalizations &l10n = context.l10n;
    QString liveKey;
    // View 1 is the trade-risk view, the only one in which the book filter applies.
    const QStringList books = shadowBaselineBooks(rows.shown, context.bookFilter, context.view == 1, &liveKey);
    if (books.isEmpty())
        return {};
    const QJsonObject live = lastLiveRecord(rows.shown);
    // decodeBookKey takes an object with a "book_key" field, so the bare key is wrapped in one.
    const auto label = [&l10n](const QString &key) { return decodeBookKey(QJsonObject{{u"book_key"_s, key}}, l10n); };
    ForecastBlocks blocks;
    // There are three cases: without a live record there is no notice, and no role in the titles
    // below; a record without a verified key gives the warning; a verified key gives the book's
    // name and who chose it.
    if (!live.isEmpty()) {
        if (liveKey.isEmpty()) {
            blocks.append(ForecastNoticeBlock{.text = kUnverifiedLive.in(l10n), .warning = true,
                                              .key = u"forecast-baseline-live:"_s + rows.symbol});
        } else {
            // Every source other than "admin", a missing one included, reads as the default.
            const QString source = live.value(u"source"_s) == QJsonValue(u"admin"_s) ? kSetByAdmin.in(l10n)
                                                                                     : kDefault.in(l10n);
            blocks.append(ForecastNoticeBlock{.text = kLiveBook.in(l10n) + u": "_s + label(liveKey) + u" \u00b7 "_s + source,
                                              .warning = false, .key = u"forecast-baseline-live:"_s + rows.symbol});
        }
    }
    blocks.append(ForecastNoticeBlock{.text = kExplanation.in(l10n), .warning = false,
                                      .key = u"forecast-baseline-notice:"_s + rows.symbol});
    for (const QString &book : books) {
        QString title = kTitle.in(l10n) + u" \u00b7 "_s + rows.symbol + u" \u00b7 "_s + label(book);
        if (!live.isEmpty()) {
            // The live test comes first, so a live book that is also listed as a reference is
            // called live. When the live key could not be verified, each book falls to reference
            // or previously observed.
            const QString role = book == liveKey             ? kLiveBook.in(l10n)
                                 : isReferenceBook(rows.shown, book) ? kReference.in(l10n)
                                                                     : kPrevious.in(l10n);
            title += u" \u00b7 "_s + role;
        }
        const auto row = [&](const QString &text, const ForecastCellFunction &cell) {
            return forecastMetricRow(text, rows.horizons, rows.shown, cell, false);
        };
        QList<ForecastTableRow> lines;
        lines.append(row(forecastCardText::kReadiness.in(l10n), [&](const QJsonObject &r, int) {
            const QJsonObject baseline = baselineOf(r);
            // A pending refresh or truncated evidence overrides the stored status. A book marked
            // OBSERVATIONAL_PAPER_IMPROVEMENT is then shown as incomplete and in the warning
            // colour, not as an improvement.
            const bool incomplete = baseline.value(u"refresh_pending"_s) == QJsonValue(true)
                                    || baseline.value(u"truncated"_s) == QJsonValue(true);
            const QJsonValue status = incomplete ? QJsonValue(u"INCOMPLETE_EVIDENCE"_s)
                                                 : mapFieldOrEmpty(bookOf(r, book), u"comparison"_s).value(u"status"_s);
            // Only the improvement status gets the rising colour; every other status, a missing
            // one included, gets the warning colour.
            return toned(reliabilityStatusLabel(status, l10n),
                         status == QJsonValue(u"OBSERVATIONAL_PAPER_IMPROVEMENT"_s) ? risingDirectionColor(theme)
                                                                                   : forecastWarningColor(theme));
        }));
        // Each group adds two rows, or three outside view 0. With the readiness row above and the
        // three rows after the loop, a table has 6 x 2 + 4 = 16 rows, or 6 x 3 + 4 = 22.
        for (const Group &group : groups()) {
            const QString name = group.label.in(l10n) + u" \u00b7 "_s;
            const QString key = group.key;
            lines.append(row(name + kClosed.in(l10n), [&book, key](const QJsonObject &r, int) {
                return toned(plainValueText(groupOf(r, book, key).value(u"closed"_s)));
            }));
            lines.append(row(name + kMeanR.in(l10n), [&book, &theme, key](const QJsonObject &r, int) {
                // The text and the colour come from the same value, so the sign shown and the tone
                // cannot disagree.
                const QJsonValue mean = groupOf(r, book, key).value(u"mean_r"_s);
                return toned(forecastDecimal3(mean), signedChangeColor(mean, theme));
            }));
            if (context.view != 0) {
                lines.append(row(name + kWinRate.in(l10n), [&book, key](const QJsonObject &r, int) {
                    return toned(formatPercent1(groupOf(r, book, key).value(u"win_rate"_s)));
                }));
            }
        }
        // This group is read through "trades", whereas the groups in the loop use "closed".
        lines.append(row(kUnavailable.in(l10n), [&book](const QJsonObject &r, int) {
            return toned(plainValueText(groupOf(r, book, u"unavailable"_s).value(u"trades"_s)));
        }));
        lines.append(row(kInterval.in(l10n), [&book, &theme](const QJsonObject &r, int) {
            // The interval sits under the book's "comparison" object and not in a group, as it
            // sets the aligned trades against the matched baseline.
            const QJsonValue interval = mapFieldOrEmpty(mapFieldOrEmpty(bookOf(r, book), u"comparison"_s),
                                                        u"intervals"_s)
                                            .value(u"aligned_delta"_s);
            return toned(formatInterval(interval), intervalTone(interval, theme));
        }));
        // The label names the zone in which the cells are formatted; zoneName and zone must
        // describe the same one or the times would mislead.
        lines.append(row(kCalculated.in(l10n) + u" ("_s + context.zoneName + u')', [&context](const QJsonObject &r, int) {
            return toned(formatForecastTimestamp(baselineOf(r).value(u"computed_at_ms"_s), context.zone));
        }));
        const QString id = rows.symbol + u":baseline:"_s + book;
        ForecastSectionBlock section = buildComparisonSection(id, title, book == liveKey ? Glyph::Shield
                                                                                         : Glyph::ShieldOutlined,
                                                              rows.horizons, lines, l10n);
        // Together with the filled shield this marks the live book; the other sections keep the
        // frame's default colours.
        if (book == liveKey)
            section.accent = theme.primary;
        // Symbol and book are both part of the key, so the tiles of two coins or two books do not
        // collide. For symbol S and book B the storage key is "forecast-baseline:S:B:expanded".
        const QString tileKey = u"forecast-baseline:"_s + rows.symbol + u':' + book;
        section.tile = ForecastSectionTile{.title = kMatched.in(l10n), .key = tileKey,
                                           .storageKey = tileKey + u":expanded"_s};
        blocks.append(section);
    }
    return blocks;
}

} // namespace vantorel
