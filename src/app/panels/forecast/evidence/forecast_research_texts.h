/*
 * Supplies the wording of the historical research block as compile-time constants, each filled in
 * the order English, Malay, Simplified Chinese, Traditional Chinese. Code that builds the tables
 * calls in(l10n) on a constant to get the text for the current language, so nothing here depends
 * on the locale. Constants declared as references are other headers' words under a local name, and
 * rewording them there changes this block too. Several labels state the order or unit of the
 * figures beside them, so label and cell code have to change together.
 */
#pragma once

#include "l10n/localized_text.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/evidence/forecast_evidence_texts.h"

// The historical research block's words in the four languages; words the evidence sections
// and the card also use are theirs.
namespace vantorel::forecastResearchText {

using T = LocalizedText;

// Heads the collapsible tile. As with the other constants here, inline gives it a single
// definition however many source files include the header.
inline constexpr T kTitle{u"Historical research — separate from live evidence",
                          u"Penyelidikan sejarah — berasingan daripada bukti langsung", u"历史研究 — 与实时证据分开",
                          u"歷史研究 — 與即時證據分開"};
// Used as a timing row's label and inside the tile's subtitle, where a colon and the time are
// added after it. It should therefore carry no closing punctuation.
inline constexpr T kCoverageAt{u"Coverage audited at", u"Liputan diaudit pada", u"覆盖审计时间", u"覆蓋審計時間"};
inline constexpr T kTiming{u"Research timing & refresh", u"Masa & penyegaran penyelidikan", u"研究时间与刷新",
                           u"研究時間與重新整理"};
// A reference, not a copy, so the first-column heading stays the same as the card's. A constexpr
// reference must bind to an object with static storage, which a namespace-scope constant has.
inline constexpr const T &kMetric = forecastCardText::kMetric;
// Labels the report's as_of_ms, where the simulated data ends. It is a different moment from the
// one under kLastRun, which labels computed_at_ms.
inline constexpr T kCutoff{u"Simulation data cutoff", u"Had masa data simulasi", u"模拟数据截止时间",
                           u"模擬資料截止時間"};
// Also serves as the wording of the COMPLETE research status, so it must make sense both beside a
// time and on its own in the subtitle.
inline constexpr T kLastRun{u"Last completed research run", u"Penyelidikan terakhir yang selesai", u"最近完成的研究",
                            u"最近完成的研究"};
inline constexpr T kNextAttempt{u"Next scheduled research attempt", u"Percubaan penyelidikan berjadual seterusnya",
                                u"下一次计划研究时间", u"下一次排程研究時間"};
inline constexpr T kCoverage{u"Actual historical coverage", u"Liputan sejarah sebenar", u"实际历史覆盖",
                             u"實際歷史覆蓋"};
inline constexpr const T &kProcessing = forecastEvidenceText::kProcessing;
inline constexpr T kRequestedDays{u"Requested history (days)", u"Sejarah diminta (hari)", u"请求历史范围（天）",
                                  u"請求歷史範圍（天）"};
inline constexpr T kWindowCoverage{u"Requested-window coverage", u"Liputan tetingkap diminta", u"请求窗口覆盖率",
                                   u"請求視窗覆蓋率"};
// The slash mirrors the cell: valid bars first, expected bars second.
inline constexpr T kValidExpected{u"Valid / expected candles", u"Lilin sah / dijangka", u"有效 / 预期K线数",
                                  u"有效 / 預期K線數"};
// Names three counts in the order in which the coverage table joins them. Reordering the words
// without the fields would mislabel the gaps.
inline constexpr T kMissing{u"Missing candles: leading / internal / trailing", u"Lilin hilang: awal / dalaman / akhir",
                            u"缺失K线：起始 / 内部 / 末尾", u"缺失K線：起始 / 內部 / 末尾"};
// Also the wording of the INVALID_DATA coverage status, so it appears both as a row label and as a
// cell.
inline constexpr T kInvalid{u"Invalid / duplicate candles", u"Lilin tidak sah / pendua", u"无效 / 重复K线",
                            u"無效 / 重複K線"};
inline constexpr T kFirstCandle{u"First available candle", u"Lilin pertama tersedia", u"首根可用K线", u"首根可用K線"};
inline constexpr T kLastClose{u"Last available close", u"Penutupan terakhir tersedia", u"最后可用收盘", u"最後可用收盤"};
inline constexpr T kCapacity{u"Recent training history — sample capacity", u"Sejarah latihan terkini — kapasiti sampel",
                             u"近期训练历史 — 样本容量", u"近期訓練歷史 — 樣本容量"};
// Speaks of capacity only: enough candidate samples may exist while the later checks still fail,
// as kUpperBoundNotice explains.
inline constexpr T kCapacityOk{u"Sample capacity available", u"Kapasiti sampel tersedia", u"样本容量可用",
                               u"樣本容量可用"};
inline constexpr T kCapacityShort{u"More valid history needed", u"Lebih banyak sejarah sah diperlukan",
                                  u"需要更多有效历史数据", u"需要更多有效歷史資料"};
inline constexpr T kHeldOutTargets{u"Candidate held-out targets / required (upper bound)",
                                   u"Calon sasaran ujian / diperlukan (had atas)", u"候选留出目标 / 所需数量（上限）",
                                   u"候選留出目標 / 所需數量（上限）"};
// The cell lists one target count per fold and then the requirement after "≥", so the slash in
// this label is not the one that separates the folds.
inline constexpr T kFoldTargets{u"Candidate fold targets / required per fold (upper bound)",
                                u"Calon sasaran lipatan / diperlukan setiap lipatan (had atas)",
                                u"候选分段目标 / 每段所需数量（上限）", u"候選分段目標 / 每段所需數量（上限）"};
inline constexpr T kComparison{u"Paired HTF comparison", u"Perbandingan HTF berpasangan", u"高周期配对比较",
                               u"高週期配對比較"};
inline constexpr const T &kSamples = forecastEvidenceText::kSamples;
inline constexpr T kReplayFolds{u"Chronological replay folds", u"Lipatan ulangan kronologi", u"按时间顺序回放分折数",
                                u"按時間順序回放分折數"};
inline constexpr T kMissingHtf{u"Targets without complete closed HTF inputs", u"Sasaran tanpa input HTF tertutup lengkap",
                               u"缺少完整已收盘高周期输入的目标", u"缺少完整已收盤高週期輸入的目標"};
// The difference is HTF minus baseline, and a lower Brier score is better, so a negative number
// favours the HTF candidate: 0.24 against 0.25 gives -0.01.
inline constexpr T kBrierChange{u"Brier change: HTF − matched baseline", u"Perubahan Brier: HTF − garis dasar sepadan",
                                u"Brier变化：高周期 − 配对基线", u"Brier變化：高週期 − 配對基準"};
inline constexpr T kMaeChange{u"MAE change: HTF − matched baseline (%)",
                              u"Perubahan MAE: HTF − garis dasar sepadan (%)", u"MAE变化：高周期 − 配对基线 (%)",
                              u"MAE變化：高週期 − 配對基準 (%)"};
// Covers the same difference as kBrierChange. An interval wholly below zero favours the HTF
// candidate, while one that spans zero leaves the direction open.
inline constexpr T kBrierInterval{u"Brier change · day-block 95% interval", u"Perubahan Brier · selang 95% blok harian",
                                  u"Brier变化 · 按日分块95%区间", u"Brier變化 · 按日分塊95%區間"};
// Appears after "Brier · " and "MAE (%) · " in the variant tables and alone as the column title of
// the assumed costs, so it has to work as a suffix and as a heading.
inline constexpr const T &kBaseline = forecastEvidenceText::kBaseline;
inline constexpr const T &kForwardCoverage = forecastEvidenceText::kForwardCoverage;
inline constexpr const T &kCalibrationError = forecastEvidenceText::kCalibrationError;
// Labels ood_excluded_n, the same cases that the simulation notice calls OOD abstentions.
inline constexpr T kAbstentions{u"Unfamiliar-condition abstentions", u"Pengecualian keadaan tidak biasa",
                                u"陌生条件弃权次数", u"陌生條件棄權次數"};
// The row keeps this label even when nothing failed; the cell then holds kAllPassed.
inline constexpr T kChecksFailed{u"Research checks not passed", u"Semakan penyelidikan belum lulus", u"未通过的研究检查",
                                 u"未通過的研究檢查"};
inline constexpr const T &kFoldLimitation = forecastEvidenceText::kFoldLimitation;
// The second half belongs to the message: passing the research checks must not read as permission
// to trade.
inline constexpr T kAllPassed{u"All research checks passed — not trading approval",
                              u"Semua semakan penyelidikan lulus — bukan kelulusan dagangan",
                              u"全部研究检查通过 — 不代表交易获准", u"全部研究檢查通過 — 不代表交易獲准"};
// Title of the assumed-cost table and column heading of each book's table, so the reminder that
// this isn't realized profit stays beside the figures.
inline constexpr T kCostScenario{u"Recorded-entry cost scenario — not realized P&L",
                                 u"Senario kos kemasukan direkod — bukan untung/rugi sebenar",
                                 u"已记录入场成本情景 — 非真实盈亏", u"已記錄入場成本情境 — 非真實盈虧"};
// A basis point is a hundredth of a percent, and the fee applies per side: 5 bps on entry and
// again on exit make 10 bps, or 0.10%, for a round trip. Slippage is stated per side as well.
inline constexpr T kFee{u"Assumed fee per side (bps)", u"Fi diandaikan setiap sisi (bps)", u"假设单边费用（基点）",
                        u"假設單邊費用（基點）"};
inline constexpr T kSlippage{u"Assumed slippage per side (bps)", u"Gelinciran diandaikan setiap sisi (bps)",
                             u"假设单边滑点（基点）", u"假設單邊滑價（基點）"};
// Unlike the two costs above, this one is a rate over time, so its effect depends on how long a
// position is held.
inline constexpr T kFunding{u"Assumed adverse funding per 8h (bps)", u"Pendanaan buruk diandaikan setiap 8j (bps)",
                            u"假设每8小时不利资金费（基点）", u"假設每8小時不利資金費（基點）"};
inline constexpr const T &kStopFirst = forecastEvidenceText::kStopFirst;
inline constexpr const T &kTargetFirst = forecastEvidenceText::kTargetFirst;
inline constexpr const T &kNeither = forecastEvidenceText::kNeither;
// The bracketed part matters: scenarios that reached neither stop nor target are valued at the
// window's close and count towards the total.
inline constexpr T kGrossR{u"Simulated gross R (including window-close marks)",
                           u"R kasar simulasi (termasuk nilai penutupan tetingkap)", u"模拟总R（含窗口收盘估值）",
                           u"模擬總R（含視窗收盤估值）"};
inline constexpr T kNetR{u"Simulated net R after assumed costs", u"R bersih simulasi selepas kos diandaikan",
                         u"扣除假设成本后的模拟净R", u"扣除假設成本後的模擬淨R"};
// The total, followed in the table by one row per reason. Those texts start with "Excluded:" so
// they read as its breakdown.
inline constexpr T kExcluded{u"Excluded scenarios", u"Senario dikecualikan", u"排除情景数", u"排除情境數"};
// For candles where the order of stop and target can't be told. kCostNotice states that the replay
// assumes the stop came first.
inline constexpr T kAmbiguous{u"Ambiguous stop/target candles", u"Lilin henti/sasaran kabur", u"止损/止盈顺序模糊的K线",
                              u"止損/止盈順序模糊的K線"};
inline constexpr T kTradeCapped{u"Trade evidence capped — partial scenario results",
                                u"Bukti dagangan dihadkan — hasil senario separa", u"交易证据已达上限 — 情景结果不完整",
                                u"交易證據已達上限 — 情境結果不完整"};

// The five long notices.
inline constexpr T kSimulationNotice{
    u"Historical simulations refit a linear baseline at each cutoff using only older labels and already-closed "
    u"Weekly/Daily/12h bars. Matched baseline and HTF use the same eligible training/target dates; OOD abstentions are "
    u"explicit. These results never activate models, count as live-forward evidence or approve trading. More history "
    u"does not guarantee accuracy.",
    u"Simulasi sejarah memasang semula garis dasar linear pada setiap had masa menggunakan hanya label lebih lama dan "
    u"bar Mingguan/Harian/12j yang telah ditutup. Garis dasar sepadan dan HTF menggunakan tarikh latihan/sasaran layak "
    u"yang sama; pengecualian OOD dinyatakan dengan jelas. Hasil ini tidak pernah mengaktifkan model, dikira sebagai "
    u"bukti ke hadapan langsung atau meluluskan dagangan. Lebih banyak sejarah tidak menjamin ketepatan.",
    u"历史模拟在每个截止点仅使用更早的标签和已收盘的周线/日线/12小时K线重新拟合线性基线。配对基线与高周期使用相同的合格训练/目标日期；"
    u"陌生条件弃权会明确列出。这些结果绝不会启用模型、计作实时前向证据或批准交易。更多历史不保证准确性。",
    u"歷史模擬在每個截止點僅使用更早的標籤和已收盤的週線/日線/12小時K線重新擬合線性基準。配對基準與高週期使用相同的合格訓練/目標日期；"
    u"陌生條件棄權會明確列出。這些結果絕不會啟用模型、計作即時前向證據或批准交易。更多歷史不保證準確性。"};
// Concerns the coverage audit alone. Adjacent literals are joined with nothing between them, so in
// the long English and Malay notices each piece but the last must end with its own space.
inline constexpr T kStaleNotice{
    u"Coverage audit is overdue. The last recorded percentage may not reflect current collection.",
    u"Audit liputan sudah lewat. Peratusan terakhir yang direkodkan mungkin tidak mencerminkan pengumpulan semasa.",
    u"覆盖审计已逾期。最后记录的百分比可能无法反映当前的收集情况。", u"覆蓋審計已逾期。最後記錄的百分比可能無法反映目前的收集情況。"};
// Independent of kStaleNotice: here collection has moved on since the run, so the scores remain
// those of the dated run until a replay replaces them.
inline constexpr T kOutdatedNotice{
    u"Collection progress is newer than the completed research inputs. A throttled replay is pending; displayed scores "
    u"still describe the dated run.",
    u"Kemajuan pengumpulan lebih baharu daripada input penyelidikan yang telah selesai. Ulangan terhad sedang menunggu; "
    u"skor yang dipaparkan masih menerangkan larian bertarikh itu.",
    u"收集进度比已完成研究的输入更新。限速回放尚待执行；显示的分数仍描述标注日期的那次运行。",
    u"收集進度比已完成研究的輸入更新。限速回放尚待執行；顯示的分數仍描述標註日期的那次執行。"};
// Shown under the capacity table as a plain note, not a warning. It keeps a sufficient count from
// being taken for a quality result.
inline constexpr T kUpperBoundNotice{
    u"These counts are upper bounds, not scored evidence. Class balance, fitted folds, calibration and baseline skill "
    u"must still pass. Quality thresholds are unchanged.",
    u"Bilangan ini ialah had atas, bukan bukti yang diskor. Keseimbangan kelas, lipatan yang dipasang, penentukuran dan "
    u"kemahiran garis dasar masih perlu lulus. Ambang kualiti tidak berubah.",
    u"这些数量是上限，并非已评分的证据。类别平衡、已拟合分折、校准和相对基线的能力仍须通过。质量阈值保持不变。",
    u"這些數量是上限，並非已評分的證據。類別平衡、已擬合分折、校準和相對基準的能力仍須通過。品質門檻維持不變。"};
// Placed before the cost figures, since it states the rules they rest on. If the replay's handling
// of ambiguous, excluded or unresolved scenarios changes, this text has to change in all four
// languages.
inline constexpr T kCostNotice{
    u"Replays original recorded entries and frozen SL/TP, not trailing exits. Ambiguous candles assume stop first; "
    u"intrabar entries, missing paths and immature windows are excluded. Unresolved scenarios are marked to the "
    u"configured window close. Fees, slippage and adverse funding are assumptions, not actual historical costs; zero "
    u"assumed funding does not establish zero exchange funding. Trades may overlap.",
    u"Mengulang kemasukan asal yang direkodkan dan SL/TP beku, bukan keluar mengekor. Lilin kabur menganggap henti rugi "
    u"dahulu; kemasukan dalam bar, laluan yang tiada dan tetingkap yang belum matang dikecualikan. Senario yang belum "
    u"selesai dinilai pada penutupan tetingkap yang ditetapkan. Fi, gelinciran dan pendanaan buruk ialah andaian, bukan "
    u"kos sejarah sebenar; pendanaan andaian sifar tidak membuktikan pendanaan bursa sifar. Dagangan mungkin bertindih.",
    u"回放原始记录的入场及冻结的止损/止盈，而非追踪离场。顺序模糊的K线假设先触及止损；K线内入场、缺失路径和未到期窗口均被排除。"
    u"未决情景按配置窗口收盘估值。费用、滑点和不利资金费均为假设，并非真实历史成本；假设资金费为零并不代表交易所资金费为零。交易可能重叠。",
    u"回放原始記錄的入場及凍結的止損/止盈，而非追蹤離場。順序模糊的K線假設先觸及止損；K線內入場、缺失路徑和未到期視窗均被排除。"
    u"未決情境按設定視窗收盤估值。費用、滑價和不利資金費均為假設，並非真實歷史成本；假設資金費為零並不代表交易所資金費為零。交易可能重疊。"};

} // namespace vantorel::forecastResearchText
