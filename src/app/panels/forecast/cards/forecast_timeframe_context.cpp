/*
 * Builds one table about a coin's closed weekly, daily and 12-hour candles, with a column per
 * timeframe instead of per forecast horizon. The data is taken from the first row that has a
 * "higher_timeframe_context" object, split into three entries, and each table line runs one cell
 * function over those entries. The notice beneath is chosen separately, from the data quality of
 * all rows, and says whether such context may feed the models or is only descriptive.
 */
#include "panels/forecast/cards/forecast_timeframe_context.h"

#include <array>

#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr LocalizedText kTitle{u"Closed Weekly / Daily / 12H context", u"Konteks mingguan / harian / 12H ditutup",
                               u"已收盘周线 / 日线 / 12H背景", u"已收盤週線 / 日線 / 12H背景"};
constexpr LocalizedText kAvailable{u"Closed observation available", u"Pemerhatian ditutup tersedia",
                                   u"已收盘观察数据可用", u"已收盤觀察資料可用"};
constexpr LocalizedText kPrice{u"Price", u"Harga", u"价格", u"價格"};
constexpr LocalizedText kChange{u"Closed candle change (%)", u"Perubahan lilin ditutup (%)", u"已收盘K线涨跌幅（%）",
                                u"已收盤K線漲跌幅（%）"};
constexpr LocalizedText kRequested{u"Requested history (days)", u"Sejarah diminta (hari)", u"请求历史范围（天）",
                                   u"請求歷史範圍（天）"};
constexpr LocalizedText kRecent{u"Recent closed candles (up to 21)", u"Lilin ditutup terkini (sehingga 21)",
                                u"近期已收盘K线（最多21根）", u"近期已收盤K線（最多21根）"};
constexpr LocalizedText kCollection{u"History collection", u"Pengumpulan sejarah", u"历史收集", u"歷史收集"};
constexpr LocalizedText kInputsNotice{
    u"Some selected models use strictly closed higher-timeframe, BTC, taker-flow, funding, open-interest or scanner "
    u"inputs. Check the model variant for each horizon; other displayed context remains descriptive. No trading rules "
    u"are changed.",
    u"Sesetengah model terpilih menggunakan input jangka masa lebih tinggi, BTC, aliran pengambil, pembiayaan, minat "
    u"terbuka atau pengimbas yang telah ditutup sepenuhnya. Semak varian model bagi setiap ufuk; konteks lain yang "
    u"dipaparkan kekal deskriptif. Tiada peraturan dagangan diubah.",
    u"部分所选模型使用严格已收盘的更高周期、BTC、主动成交流、资金费率、持仓量或扫描器输入。请查看各预测时长的模型变体；"
    u"其他显示的背景仅作描述。交易规则未作更改。",
    u"部分所選模型使用嚴格已收盤的更高週期、BTC、主動成交流、資金費率、持倉量或掃描器輸入。請查看各預測時長的模型變體；"
    u"其他顯示的背景僅作描述。交易規則未作變更。"};
constexpr LocalizedText kDescriptiveNotice{
    u"Collected observations only; not inputs to V2 probabilities or trading rules. Older history is backfilled "
    u"gradually, subject to the market's listing date and exchange availability.",
    u"Pemerhatian yang dikumpul sahaja; bukan input kepada kebarangkalian V2 atau peraturan dagangan. Sejarah lama "
    u"diisi secara beransur-ansur, bergantung pada tarikh penyenaraian pasaran dan ketersediaan bursa.",
    u"仅为收集的观察数据；不作为 V2 概率或交易规则的输入。较早的历史会逐步回填，取决于该市场的上市日期及交易所可用性。",
    u"僅為收集的觀察資料；不作為 V2 機率或交易規則的輸入。較早的歷史會逐步回填，取決於該市場的上市日期及交易所可用性。"};

// A collection status code as it arrives in the data, with the text shown for it.
struct CollectionLabel
{
    QStringView code;
    LocalizedText text;
};

// Only codes that need their own wording are listed; the rest fall back to kPending, so a new code
// shows as pending until it gets an entry here.
constexpr std::array<CollectionLabel, 4> kCollections{{
    {u"COLLECTED", {u"History collection caught up", u"Pengumpulan sejarah terkini", u"历史收集已追上", u"歷史收集已追上"}},
    {u"BACKFILLING", {u"Backfilling history", u"Mengisi sejarah", u"历史回填中", u"歷史回填中"}},
    {u"RETRY", {u"Collection retry pending", u"Cubaan semula pengumpulan tertunda", u"等待重新收集", u"等待重新收集"}},
    {u"PARTIAL_HISTORY",
     {u"Partial available history — listing date not verified",
      u"Sejarah tersedia separa — tarikh penyenaraian belum disahkan", u"可用历史不完整 — 未核实上市日期",
      u"可用歷史不完整 — 未核實上市日期"}},
}};
constexpr LocalizedText kPending{u"Collection pending", u"Pengumpulan tertunda", u"等待收集", u"等待收集"};

// Leaves the semantics label empty on purpose of its callers: the line helper below fills it in
// once the row label is known.
ForecastTableCell cellOf(QString text, std::optional<QColor> color = std::nullopt)
{
    return {.text = std::move(text), .color = std::move(color), .bold = false, .semanticsLabel = {}, .key = {}};
}
} // namespace

// The match is exact and case-sensitive: "RETRY" gives "Collection retry pending", while null, a
// number or an unknown code gives "Collection pending".
QString collectionStatusLabel(const QJsonValue &code, const AppLocalizations &l10n)
{
    for (const CollectionLabel &label : kCollections) {
        if (code.isString() && label.code == code.toString())
            return label.text.in(l10n);
    }
    return kPending.in(l10n);
}

// Returns no section at all when none of the rows carries the context, so the caller must test the
// result before using it.
std::optional<ForecastSectionBlock> buildHigherTimeframeContext(const ForecastCardRows &rows,
                                                                const ForecastCardContext &context)
{
    QJsonObject found;
    // Searches all rows and not just the shown ones, so the table does not depend on which
    // horizons are displayed. The first non-empty object wins and later rows are not merged in.
    for (const QJsonObject &row : rows.all) {
        found = mapFieldOrEmpty(row, u"higher_timeframe_context"_s);
        if (!found.isEmpty())
            break;
    }
    if (found.isEmpty())
        return std::nullopt;
    const ThemeTokens &theme = context.theme;
    const AppLocalizations &l10n = context.l10n;
    // This order fixes the entries, the cells and the column titles alike, and it matches the
    // order named in the section title.
    static const std::array<QString, 3> timeframes{u"1w"_s, u"1d"_s, u"12h"_s};
    std::array<QJsonObject, 3> entries;
    // A timeframe missing from the data keeps its place as an empty entry, so the remaining values
    // stay under their own column titles.
    for (size_t i = 0; i < timeframes.size(); ++i)
        entries[i] = mapFieldOrEmpty(found, timeframes[i]);
    // Makes one table line by calling the cell function once per timeframe, in column order. The
    // semantics label repeats the row label before the value, for example "Price: 12.5", so that a
    // cell makes sense when read on its own.
    const auto line = [&](const QString &label, const std::function<ForecastTableCell(const QJsonObject &)> &cell) {
        ForecastTableRow row{.label = label, .cells = {}, .emphasised = false};
        for (const QJsonObject &entry : entries) {
            ForecastTableCell made = cell(entry);
            made.semanticsLabel = label + u": "_s + made.text;
            row.cells.append(made);
        }
        return row;
    };
    // Only the exact text "READY" counts. It gates the price and the candle change; source time,
    // requested history, candle count and collection state are shown for a timeframe that is not
    // ready as well.
    const auto ready = [](const QJsonObject &entry) { return entry.value(u"status"_s) == QJsonValue(u"READY"_s); };
    QList<ForecastTableRow> lines{
        line(forecastCardText::kReadiness.in(l10n), [&](const QJsonObject &entry) {
            if (ready(entry))
                return cellOf(kAvailable.in(l10n), forecastMutedColor(theme));
            // An entry without a status, such as the empty one of a missing timeframe, is reported
            // as insufficient history. A status that is present is passed on as it is, even when
            // null.
            const QJsonValue status = entry.contains(u"status"_s) ? entry.value(u"status"_s)
                                                                   : QJsonValue(u"INSUFFICIENT_HISTORY"_s);
            return cellOf(forecastStatusLabel(status, l10n), forecastWarningColor(theme));
        }),
        line(kPrice.in(l10n), [&](const QJsonObject &entry) {
            return cellOf(ready(entry) ? formatForecastNumber(entry.value(u"close"_s)) : u"\u2014"_s);
        }),
        line(kChange.in(l10n), [&](const QJsonObject &entry) {
            if (!ready(entry))
                return cellOf(u"\u2014"_s);
            // The number comes from "candle_change_pct" but the colour from the separate
            // "direction" field; the sign of the number is not consulted.
            return cellOf(forecastDecimal3(entry.value(u"candle_change_pct"_s)),
                          forecastDirectionColor(entry.value(u"direction"_s).toString(), theme));
        }),
        line(sourceCloseLabel(context), [&](const QJsonObject &entry) {
            // Not gated by readiness: the cell depends on "source_at_ms" alone and is formatted in
            // the zone of the context.
            return cellOf(formatForecastTimestamp(entry.value(u"source_at_ms"_s), context.zone));
        }),
        line(kRequested.in(l10n),
             [](const QJsonObject &entry) { return cellOf(plainValueText(entry.value(u"requested_history_days"_s))); }),
        line(kRecent.in(l10n),
             [](const QJsonObject &entry) { return cellOf(plainValueText(entry.value(u"recent_closed_candles"_s))); }),
        line(kCollection.in(l10n),
             [&](const QJsonObject &entry) { return cellOf(collectionStatusLabel(entry.value(u"collection_status"_s), l10n)); }),
    };
    ForecastSectionBlock section;
    section.id = rows.symbol + u":context"_s;
    section.title = kTitle.in(l10n);
    section.icon = Glyph::CalendarToday;
    section.firstColumnTitle = forecastCardText::kMetric.in(l10n);
    for (const QString &timeframe : timeframes)
        section.columnTitles.append(timeframe);
    section.rows = lines;
    // One row whose inputs are CANDLES_WITH_ASOF_CONTEXT is enough to switch the notice for the
    // whole table. With one such row among four, the text says that some models use these inputs;
    // with none, it says that they are observations only.
    const bool inputs = anyRow(rows.all, [](const QJsonObject &row) {
        return mapFieldOrEmpty(row, u"data_quality"_s).value(u"inputs"_s) == QJsonValue(u"CANDLES_WITH_ASOF_CONTEXT"_s);
    });
    // Exactly one notice is added in either case, and the key is the same for both texts.
    section.notices.append(ForecastNoticeBlock{.text = (inputs ? kInputsNotice : kDescriptiveNotice).in(l10n),
                                               .warning = false, .key = u"forecast-context-notice:"_s + rows.symbol});
    return section;
}

} // namespace vantorel
