/*
 * Holds fixed wording as compile-time constants, each with its English, Malay, Simplified Chinese
 * and Traditional Chinese text in that order. Callers choose one with in(l10n), as the reliability
 * section does for its row labels, class names and fallback reason. The constants have to stay
 * constexpr, because that section builds a constexpr table out of one of them. Nothing here is
 * computed, so figures inside a sentence, such as the nominal 80%, must be kept in step by hand.
 * The Chinese is typed as plain characters, so the file has to stay in UTF-8.
 */
#pragma once

#include "l10n/localized_text.h"

// The card's own words in the four languages. Labels that carry a zone name hold only their
// literal parts; forecast_card_texts.cpp joins the name in.
namespace vantorel::forecastCardText {

// Titles and the Details tile.
inline constexpr LocalizedText kReadiness{u"Forecast data readiness", u"Kesediaan data ramalan", u"预测数据就绪状态",
                                          u"預測資料就緒狀態"};
inline constexpr LocalizedText kSummary{u"Forecast summary", u"Ringkasan ramalan", u"预测摘要", u"預測摘要"};
inline constexpr LocalizedText kProbabilities{u"Direction probabilities", u"Kebarangkalian arah", u"方向概率",
                                              u"方向機率"};
inline constexpr LocalizedText kPrices{u"Price estimates", u"Anggaran harga", u"价格估计", u"價格估計"};
// The "&" is plain text here. A button would take it for a shortcut mark, so escaping is left to
// the widget that shows it, as ForecastExpansionTile does for its header.
inline constexpr LocalizedText kTiming{u"Data timing & quality", u"Masa & kualiti data", u"数据时间与质量",
                                       u"資料時間與品質"};
inline constexpr LocalizedText kDetails{u"Details & evidence", u"Butiran & bukti", u"详情与证据", u"詳情與證據"};
inline constexpr LocalizedText kDetailsSubtitle{u"Source data, research checks and published outcomes.",
                                                u"Data sumber, semakan penyelidikan dan hasil diterbitkan.",
                                                u"来源数据、研究检查及已发布结果。", u"來源資料、研究檢查及已發布結果。"};
inline constexpr LocalizedText kMetric{u"Metric", u"Metrik", u"指标", u"指標"};

// Summary, price and timing rows.
inline constexpr LocalizedText kEstimatedPrice{u"Estimated price (median)", u"Anggaran harga (median)",
                                               u"预测价格（中位数）", u"預測價格（中位數）"};
// The 80% is part of the wording in all four languages and appears again in kSummaryNotice, so
// both change together. It is the nominal level; the share of outcomes that really fell inside a
// range is the separate coverage row of the reliability section.
inline constexpr LocalizedText kPriceRange{u"Nominal 80% price range", u"Julat harga nominal 80%", u"名义80%价格区间",
                                           u"名義80%價格區間"};
// The unit sits in the label, so the value beside it has to be a percentage already: a move from
// 200 to 203 reads as 1.5, not 0.015.
inline constexpr LocalizedText kMedianChange{u"Median change from reference (%)",
                                             u"Perubahan median daripada rujukan (%)", u"中位数相对参考价变化（%）",
                                             u"中位數相對參考價變化（%）"};
inline constexpr LocalizedText kEvidence{u"Forecast evidence", u"Bukti ramalan", u"预测证据", u"預測證據"};
inline constexpr LocalizedText kReliabilityStatus{u"Reliability status", u"Status kebolehpercayaan", u"可靠性状态",
                                                  u"可靠性狀態"};
// The reference is the close of the source candle, the same moment from which kSummaryNotice says
// the horizons run. It is not a live price.
inline constexpr LocalizedText kReferencePrice{u"Reference price (source close)", u"Harga rujukan (penutupan sumber)",
                                               u"参考价（来源收盘价）", u"參考價（來源收盤價）"};
inline constexpr LocalizedText kMedianPrice{u"Median price estimate", u"Anggaran harga median", u"价格中位数估计",
                                            u"價格中位數估計"};
inline constexpr LocalizedText kMoveThreshold{u"Meaningful move threshold", u"Ambang pergerakan bermakna",
                                              u"有效涨跌幅阈值", u"有效漲跌幅閾值"};
inline constexpr LocalizedText kClosedCandles{u"Closed candles", u"Lilin ditutup", u"已收盘K线数", u"已收盤K線數"};
// The label fixes the unit as seconds, so an age of two minutes has to be shown as 120.
inline constexpr LocalizedText kSourceAge{u"Source age (seconds)", u"Usia sumber (saat)", u"来源年龄（秒）",
                                          u"來源年齡（秒）"};
inline constexpr LocalizedText kMaxFeatureZ{u"Max feature z-score", u"Skor-z ciri maksimum", u"最大特征z分数",
                                            u"最大特徵z分數"};
// The reliability section pairs these three with the codes UP, SIDEWAYS and DOWN, so a change of
// wording here also renames its precision and target rows.
inline constexpr LocalizedText kBullish{u"Bullish", u"Menaik", u"看涨", u"看漲"};
inline constexpr LocalizedText kNeutral{u"Neutral", u"Neutral", u"中性", u"中性"};
inline constexpr LocalizedText kBearish{u"Bearish", u"Menurun", u"看跌", u"看跌"};

// Evidence cells and readiness lines.
inline constexpr LocalizedText kNoData{u"No data for this horizon", u"Tiada data untuk ufuk ini", u"此预测时长暂无数据",
                                       u"此預測時長暫無資料"};
// Differs from kNoData: ForecastCardRows keeps the filtered rows beside the full set, so a row
// that exists but was filtered out can be told from a horizon that has none.
inline constexpr LocalizedText kExcluded{u"Excluded by filters", u"Dikecualikan oleh penapis", u"已被筛选条件排除",
                                         u"已被篩選條件排除"};
inline constexpr LocalizedText kNotReady{u"Not ready / insufficient evidence", u"Belum sedia / bukti tidak mencukupi",
                                         u"尚未就绪 / 证据不足", u"尚未就緒 / 證據不足"};
// Also serves as the reliability reason for CURRENT_FEATURE_DRIFT, so the wording has to make
// sense both as a cell and as one line in a list of reasons.
inline constexpr LocalizedText kUnfamiliar{u"Unfamiliar current conditions", u"Keadaan semasa tidak biasa",
                                           u"当前市场条件不熟悉", u"目前市場條件不熟悉"};
inline constexpr LocalizedText kExperimental{u"Experimental — no proven advantage",
                                             u"Eksperimen — kelebihan belum terbukti", u"实验性预测 — 尚无已证实优势",
                                             u"實驗性預測 — 尚無已證實優勢"};
inline constexpr LocalizedText kCollecting{u"Collecting validation evidence", u"Mengumpul bukti pengesahan",
                                           u"正在积累验证证据", u"正在累積驗證證據"};
// The bracketed words limit the claim to research quality and are present in every language; a
// shorter label must not lose them.
inline constexpr LocalizedText kQualityLine{u"Model research quality (not trading approval)",
                                            u"Kualiti penyelidikan model (bukan kelulusan dagangan)",
                                            u"模型研究质量（非交易许可）", u"模型研究品質（非交易許可）"};
inline constexpr LocalizedText kChecksLine{u"Research checks not passed", u"Semakan penyelidikan belum lulus",
                                           u"未通过的研究检查", u"未通過的研究檢查"};

// The longer notices.
inline constexpr LocalizedText kDriftNotice{
    u"Input drift warning: conditions differ from training.",
    u"Amaran hanyutan input: keadaan berbeza daripada latihan.", u"输入漂移警告：当前条件与训练时不同。",
    u"輸入漂移警告：目前條件與訓練時不同。"};
// Adjacent literals are joined with nothing between them, so each broken English or Malay line
// ends in a space. Without it two words would run together, for example "candle" and "close".
inline constexpr LocalizedText kSummaryNotice{
    u"Estimates apply at the target time—not live quotes or trade targets. Horizons start at the source candle "
    u"close. The nominal 80% range is not guaranteed.",
    u"Anggaran terpakai pada masa sasaran—bukan sebut harga langsung atau sasaran dagangan. Ufuk bermula pada "
    u"penutupan lilin sumber. Julat nominal 80% tidak dijamin.",
    u"估计值适用于目标时间——并非实时报价或交易目标。预测时长从来源K线收盘时开始。名义80%区间不作保证。",
    u"估計值適用於目標時間——並非即時報價或交易目標。預測時長從來源K線收盤時開始。名義80%區間不作保證。"};
inline constexpr LocalizedText kProbabilityRemark{
    u"Remark: Experimental model estimates—not trading win rates or guarantees. Trading can result in losses. "
    u"Trade at your own risk.",
    u"Catatan: Anggaran model eksperimen—bukan kadar kemenangan dagangan atau jaminan. Dagangan boleh "
    u"mengakibatkan kerugian. Berdagang atas risiko sendiri.",
    u"备注：实验性模型估计——并非交易胜率或保证。交易可能导致亏损。风险自负。",
    u"備註：實驗性模型估計——並非交易勝率或保證。交易可能導致虧損。風險自負。"};

// Reliability grades.
inline constexpr LocalizedText kInsufficientEvidence{u"Insufficient evidence", u"Bukti tidak mencukupi", u"证据不足",
                                                     u"證據不足"};

} // namespace vantorel::forecastCardText
