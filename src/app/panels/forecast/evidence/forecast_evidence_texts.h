/*
 * Supplies compile-time wording from which a builder picks a constant and calls in() to get the
 * text for the active language. Texts defined here list English, Malay, Simplified Chinese and
 * Traditional Chinese in that order; the strings are of the same kind, so a swapped pair would
 * build and show the wrong language. Some constants are halves of a title, and their spaces,
 * commas and brackets are needed when the parts are joined. Others serve both as a row label and
 * inside a longer message, so an edit shows in more than one place. Two names are references to
 * card texts and follow any change made there.
 */
#pragma once

#include "l10n/localized_text.h"
#include "panels/forecast/cards/forecast_card_texts.h"

// The words of the evidence, trade-risk and research blocks in the four languages. Titles that
// carry a number hold their literal parts; the builders join the number in.
namespace vantorel::forecastEvidenceText {

using T = LocalizedText;

// Validation notices.
inline constexpr T kCalibrationNotice{
    u"Calibration error compares original predicted probabilities with observed frequencies in five disjoint bins "
    u"per class. Lower is better; values use a 0–1 scale, not accuracy. Small or partial samples remain descriptive. "
    u"This does not recalibrate the model or approve trading; targets can still be dependent.",
    u"Ralat penentukuran membandingkan kebarangkalian ramalan asal dengan kekerapan yang diperhatikan dalam lima bin "
    u"berasingan bagi setiap kelas. Lebih rendah lebih baik; nilai menggunakan skala 0–1, bukan ketepatan. Sampel kecil "
    u"atau separa kekal deskriptif. Ini tidak menentukur semula model atau meluluskan dagangan; sasaran masih boleh "
    u"bersandar.",
    u"校准误差将原始预测概率与每个类别五个互不重叠分箱中的实际频率进行比较。越低越好；数值采用 0–1 刻度，并非准确率。"
    u"样本较小或不完整时仅供描述。这不会重新校准模型，也不代表交易许可；目标之间仍可能相关。",
    u"校準誤差將原始預測機率與每個類別五個互不重疊分箱中的實際頻率進行比較。越低越好；數值採用 0–1 刻度，並非準確率。"
    u"樣本較小或不完整時僅供描述。這不會重新校準模型，也不代表交易許可；目標之間仍可能相關。"};
// Shown right after the calibration notice, and only when a shown row passes isPreRefitResearch,
// because its statements apply to research scores measured before the refit.
inline constexpr T kPreRefitNotice{
    u"Research scores describe the frozen pre-refit model on unseen targets. Live coefficients are subsequently "
    u"refitted using all eligible matured history; calibration is transferred from chronological out-of-sample data. "
    u"Only subsequent publication-verified outcomes validate the refitted model.",
    u"Skor penyelidikan menerangkan model beku sebelum dipasang semula pada sasaran yang belum dilihat. Pekali langsung "
    u"kemudiannya dipasang semula menggunakan semua sejarah matang yang layak; penentukuran dipindahkan daripada data "
    u"luar sampel mengikut kronologi. Hanya hasil kemudian yang disahkan selepas penerbitan mengesahkan model yang "
    u"dipasang semula.",
    u"研究分数描述的是重新拟合前冻结的模型在未见目标上的表现。实盘系数随后会使用全部合格的已到期历史重新拟合；"
    u"校准沿用按时间顺序的样本外数据。只有之后经发布核验的结果才能验证重新拟合后的模型。",
    u"研究分數描述的是重新擬合前凍結的模型在未見目標上的表現。實盤係數隨後會使用全部合格的已到期歷史重新擬合；"
    u"校準沿用按時間順序的樣本外資料。只有之後經發布核驗的結果才能驗證重新擬合後的模型。"};
// The last block of the Validation view, added without a condition so that the tables are followed
// by this caution on each card.
inline constexpr T kDependenceNotice{
    u"Non-overlapping targets still have dependent outcomes. Model quality does not authorize trading.",
    u"Sasaran yang tidak bertindih masih mempunyai hasil yang bersandar. Kualiti model tidak membenarkan dagangan.",
    u"无重叠的目标结果仍然相互关联。模型质量不代表允许交易。", u"無重疊的目標結果仍然相互關聯。模型品質不代表允許交易。"};

// Validation section titles.
inline constexpr T kHeldOut{u"Held-out evaluation", u"Penilaian ujian simpanan", u"留出测试评估", u"保留測試評估"};
// Joined with kFold and a number to form a section title: "Walk-forward folds · Fold 1". The
// separator comes from the builder.
inline constexpr T kFolds{u"Walk-forward folds", u"Lipatan ujian ke hadapan", u"滚动前向验证分段", u"滾動前向驗證分段"};
// The builder puts a space between this word and the number in all languages, so none belongs
// here.
inline constexpr T kFold{u"Fold", u"Lipatan", u"分段", u"分段"};
// Names a single model version on purpose: the rolling section below it spans several, and the
// titles are what tells the two forward tables apart.
inline constexpr T kCurrent{u"Actual forward performance — current model version",
                            u"Prestasi ke hadapan sebenar — versi model semasa", u"实际前向表现 — 当前模型版本",
                            u"實際前向表現 — 目前模型版本"};
// The number follows directly, so the trailing space after the dash must stay. With 30 days the
// English title reads "Rolling V2 forward performance — 30 days, multiple model versions".
inline constexpr T kRollingStart{u"Rolling V2 forward performance — ", u"Prestasi ke hadapan V2 bergulir — ",
                                 u"V2滚动前向表现 — ", u"V2滾動前向表現 — "};
// The leading space is part of the text in English and Malay and absent in Chinese, where number
// and unit are written together. The builder adds no spacing of its own.
inline constexpr T kRollingEnd{u" days, multiple model versions", u" hari, pelbagai versi model", u"天，多个模型版本",
                               u"天，多個模型版本"};

// Validation row labels.
inline constexpr T kProcessing{u"Evidence processing", u"Pemprosesan bukti", u"证据处理状态", u"證據處理狀態"};
// A reference, not a copy, so the readiness row of the evidence tables keeps the same words as the
// card.
inline constexpr const T &kReadiness = forecastCardText::kReadiness;
inline constexpr T kLimitations{u"Forward evidence limitations", u"Batasan bukti hadapan", u"前向证据限制",
                                u"前向證據限制"};
// Used as a qualifier behind "Brier · " and "MAE (%) · ", not as a label of its own, so it must
// read well after a separator.
inline constexpr T kBaseline{u"Baseline", u"Garis dasar", u"基准", u"基準"};
inline constexpr T kBrierSkill{u"Brier improvement over baseline (%)", u"Peningkatan Brier berbanding garis dasar (%)",
                               u"相对基准的 Brier 改善（%）", u"相對基準的 Brier 改善（%）"};
inline constexpr T kMaeSkill{u"MAE improvement over baseline (%)", u"Peningkatan MAE berbanding garis dasar (%)",
                             u"相对基准的 MAE 改善（%）", u"相對基準的 MAE 改善（%）"};
// Used for both forward tables; kHeldOutCoverage takes its place in the held-out and fold tables.
// The two rows read the same field, so only the label says which data the coverage was measured
// on.
inline constexpr T kForwardCoverage{u"Observed forward range coverage", u"Liputan julat ke hadapan yang diperhatikan",
                                    u"实际前向区间覆盖率", u"實際前向區間覆蓋率"};
inline constexpr T kHeldOutCoverage{u"Held-out range coverage", u"Liputan julat ujian", u"留出测试区间覆盖率",
                                    u"留出測試區間覆蓋率"};
// Labels the fixed 80% beneath the coverage row. The figure lives in the row builder, not in this
// text.
inline constexpr T kBaselineTarget{u"Baseline / target", u"Garis dasar / sasaran", u"基准 / 目标", u"基準 / 目標"};
// Appears, like kWidth, only in the held-out and fold tables; forward tables show kRecordLimit in
// that place.
inline constexpr T kOod{u"Unfamiliar-condition fraction", u"Bahagian keadaan asing", u"陌生条件占比", u"陌生條件占比"};
inline constexpr T kWidth{u"Mean interval width (%)", u"Purata lebar julat (%)", u"平均区间宽度（%）",
                          u"平均區間寬度（%）"};
inline constexpr T kRecordLimit{u"Evidence record limit", u"Had rekod bukti", u"证据记录上限", u"證據記錄上限"};
// Has two uses: the count row of fold and forward tables, and the start of the message for too few
// forward samples, "Samples: 12 (Required: ≥ 30)". New wording has to fit both.
inline constexpr T kSamples{u"Samples", u"Sampel", u"样本", u"樣本"};
// Replaces kSamples in the held-out table, where the count comes from effective_test_n. The
// bracketed words carry the same caution as kDependenceNotice, so the two should stay in
// agreement.
inline constexpr T kHeldOutTargets{u"Held-out targets (non-overlapping, still dependent)",
                                   u"Sasaran ujian (tidak bertindih, masih bersandar)", u"留出测试目标（无重叠，但仍相关）",
                                   u"留出測試目標（無重疊，但仍相關）"};
inline constexpr T kCalibrationEvidence{u"Calibration evidence", u"Bukti penentukuran", u"校准证据", u"校準證據"};
// The average is read from the evidence as its own field; it isn't worked out from the three class
// rows further down.
inline constexpr T kCalibrationError{u"Calibration error (class-average)", u"Ralat penentukuran (purata kelas)",
                                     u"校准误差（类别平均）", u"校準誤差（類別平均）"};
inline constexpr T kLargestCalibration{u"Largest class calibration error", u"Ralat penentukuran kelas terbesar",
                                       u"最大类别校准误差", u"最大類別校準誤差"};
// Bullish, neutral and bearish label the backend classes UP, SIDEWAYS and DOWN, in that row order.
inline constexpr T kBullishCalibration{u"Bullish calibration error", u"Ralat penentukuran menaik", u"看涨校准误差",
                                       u"看漲校準誤差"};
inline constexpr T kNeutralCalibration{u"Neutral calibration error", u"Ralat penentukuran neutral", u"中性校准误差",
                                       u"中性校準誤差"};
inline constexpr T kBearishCalibration{u"Bearish calibration error", u"Ralat penentukuran menurun", u"看跌校准误差",
                                       u"看跌校準誤差"};
inline constexpr T kCalibrationN{u"Targets with original probabilities", u"Sasaran dengan kebarangkalian asal",
                                 u"具有原始概率的目标数", u"具有原始機率的目標數"};
// Also opens the limitation message for missing original probabilities, where a colon and the
// count are added behind it. It should therefore stay a phrase without closing punctuation.
inline constexpr T kCalibrationMissing{u"Targets missing valid probabilities", u"Sasaran tanpa kebarangkalian sah",
                                       u"缺少有效概率的目标数", u"缺少有效機率的目標數"};
// Counted before overlap filtering, so this figure need not equal the Samples row of the same
// table; the label has to say so.
inline constexpr T kResolved{u"Resolved targets before overlap filtering",
                             u"Sasaran selesai sebelum tapisan pertindihan", u"排除重叠前的已完成目标数",
                             u"排除重疊前的已完成目標數"};
// The row is part of each fold table, whether or not a fold reports a failure.
inline constexpr T kFoldLimitation{u"Fold evaluation limitation", u"Batasan penilaian lipatan", u"分折评估限制",
                                   u"分折評估限制"};
// The Malay text is the same as that of kModelVersions. They don't meet in one table: this one
// labels a held-out row, the other a forward row.
inline constexpr T kModelVersion{u"Model version", u"Versi model", u"模型版本", u"模型版本"};
inline constexpr T kModelType{u"Model type", u"Jenis model", u"模型类型", u"模型類型"};
// Labels a count of versions, not a version name, and is shown only when some horizon supplies
// that count.
inline constexpr T kModelVersions{u"Model versions", u"Versi model", u"模型版本数", u"模型版本數"};
// This label and the next two get the time zone appended in brackets, as in "Evidence last
// calculated (UTC)", so the texts themselves name no zone.
inline constexpr T kLastCalculated{u"Evidence last calculated", u"Bukti terakhir dikira", u"证据最后计算时间",
                                   u"證據最後計算時間"};
inline constexpr T kFirstSource{u"First scored source", u"Sumber berskor pertama", u"首个已评分源时间",
                                u"首個已評分來源時間"};
inline constexpr T kLastTarget{u"Last scored target", u"Sasaran berskor terakhir", u"最后已评分目标时间",
                               u"最後已評分目標時間"};
// Serves the readiness row and the MEASURED calibration status. The disclaimer is part of the text
// so that neither row can show the positive result without it.
inline constexpr T kSufficient{u"Sufficient measurement — not trading approval",
                               u"Ukuran mencukupi — bukan kelulusan berdagang", u"测量样本充足 — 并非交易许可",
                               u"測量樣本充足 — 並非交易許可"};
// Shown for readiness whenever a non-empty evidence object has a status other than MEASURED, and
// also as the calibration status INSUFFICIENT_EVIDENCE.
inline constexpr T kInsufficient{u"Insufficient evidence", u"Bukti tidak mencukupi", u"证据不足", u"證據不足"};

// Processing and limitation texts.
inline constexpr T kRefreshQueued{u"Evidence refresh queued — not zero observations",
                                  u"Penyegaran bukti dalam giliran — bukan sifar pemerhatian",
                                  u"证据刷新已排队 — 不代表零观察", u"證據重新整理已排隊 — 不代表零觀察"};
// Appears in the processing row and, for the code EVIDENCE_TRUNCATED, among the limitations, so
// one horizon can show it twice.
inline constexpr T kCapped{u"Evidence capped — incomplete historical window",
                           u"Bukti dihadkan — tetingkap sejarah tidak lengkap", u"证据达到上限 — 历史窗口不完整",
                           u"證據達到上限 — 歷史視窗不完整"};
// Shown only when the evidence states truncated as false; a missing flag gives a dash, since
// nothing is then known about the limit.
inline constexpr T kWithinLimit{u"Calculated within the configured limit", u"Dikira dalam had yang ditetapkan",
                                u"已在配置上限内计算", u"已在設定上限內計算"};
// Concerns the recovery of original probabilities, whereas kCapped speaks of the historical
// window. They belong to different failure codes and can be listed together.
inline constexpr T kRecoveryCapped{u"Original-probability recovery limited — partial calibration inputs",
                                   u"Pemulihan kebarangkalian asal dihadkan — input penentukuran separa",
                                   u"原始概率恢复达到上限 — 校准输入不完整", u"原始機率恢復達到上限 — 校準輸入不完整"};
// Only the word itself; the code adds the brackets, the colon and the "≥" sign in front of the
// minimum.
inline constexpr T kRequired{u"Required", u"Diperlukan", u"要求", u"要求"};
// The fallback for a failure code without wording of its own, so a new backend code still gives a
// readable line.
inline constexpr T kUnavailable{u"Unavailable", u"Tiada data", u"暂无数据", u"暫無資料"};

// Trade-risk view.
inline constexpr T kNoTrades{u"No open MACD shadow trades for this selection.",
                             u"Tiada dagangan bayangan MACD terbuka untuk pilihan ini.",
                             u"此筛选条件下没有未平仓的MACD影子交易。", u"此篩選條件下沒有未平倉的MACD影子交易。"};
// The rolling-window notice, the number of days at {days}.
inline constexpr T kRollingRiskNotice{
    u"Rolling V2 diagnostics describe this symbol and book over {days} days, not the individual trade or selected "
    u"direction/timeframe. Trade filters do not recalculate this historical evidence. These are not realized P&L or "
    u"live-trading protection.",
    u"Diagnostik V2 bergulir menerangkan simbol dan buku ini sepanjang {days} hari, bukan dagangan individu atau "
    u"arah/rangka masa yang dipilih. Penapis dagangan tidak mengira semula bukti sejarah ini. Ini bukan untung/rugi "
    u"sebenar atau perlindungan dagangan langsung.",
    u"滚动V2诊断描述的是该交易对和账本在 {days} 天内的表现，而不是单笔交易或所选方向/周期。交易筛选不会重新计算这些历史证据。"
    u"这些并非已实现盈亏，也不构成实盘交易保护。",
    u"滾動V2診斷描述的是該交易對和帳本在 {days} 天內的表現，而不是單筆交易或所選方向/週期。交易篩選不會重新計算這些歷史證據。"
    u"這些並非已實現盈虧，也不構成實盤交易保護。"};
// Explains the terms that the rate and baseline labels below use without definition: a scenario is
// a trade–forecast pair, and "neither" means that neither frozen level was reached.
inline constexpr T kScenarioNotice{
    u"Rolling samples count trade–forecast scenarios, not distinct independent trades. The always-neither baseline "
    u"predicts that neither frozen level is reached. A low Brier alone does not establish trading value.",
    u"Sampel bergulir mengira senario dagangan–ramalan, bukan dagangan bebas yang berbeza. Garis dasar sentiasa tiada "
    u"paras dicapai meramalkan bahawa kedua-dua paras beku tidak dicapai. Brier yang rendah sahaja tidak membuktikan "
    u"nilai dagangan.",
    u"滚动样本统计的是交易–预测情景，而不是彼此独立的不同交易。始终未触及基准预测两个冻结价位都不会被触及。"
    u"仅凭较低的 Brier 不能证明交易价值。",
    u"滾動樣本統計的是交易–預測情境，而不是彼此獨立的不同交易。始終未觸及基準預測兩個凍結價位都不會被觸及。"
    u"僅憑較低的 Brier 不能證明交易價值。"};
// Bound to the card's text like kReadiness, so the price has one name in both places.
inline constexpr const T &kReferencePrice = forecastCardText::kReferencePrice;
// "Frozen" here and in kTarget matches the "frozen level" of kScenarioNotice; changing the term in
// one place would break that link for the reader.
inline constexpr T kActiveStop{u"Frozen active stop price", u"Harga henti aktif dibekukan", u"冻结的有效止损价",
                               u"凍結的有效止損價"};
inline constexpr T kTarget{u"Frozen target price (TP1)", u"Harga sasaran dibekukan (TP1)", u"冻结的止盈价（TP1）",
                           u"凍結的止盈價（TP1）"};
// The unit is in the label, here and in kTargetDistance, so the wording promises a percentage and
// not a price difference.
inline constexpr T kStopDistance{u"Distance to stop (%)", u"Jarak ke henti (%)", u"距止损价（%）", u"距止損價（%）"};
inline constexpr T kTargetDistance{u"Distance to target (%)", u"Jarak ke sasaran (%)", u"距止盈价（%）",
                                   u"距止盈價（%）"};
inline constexpr T kAnalogueRates{u"Historical analogue rates", u"Kadar analog sejarah", u"历史类似样本比率",
                                  u"歷史類似樣本比率"};
// Says that a filter is the reason for the gap, unlike kUnavailable, which says there is no data.
inline constexpr T kExcludedByFilters{u"Excluded by filters", u"Dikecualikan oleh penapis", u"已被筛选条件排除",
                                      u"已被篩選條件排除"};
// The first of three outcomes, with kTargetFirst and kNeither. "First" matters: the rate is about
// which level was touched earlier, not about whether it was touched at all.
inline constexpr T kStopFirst{u"Historical stop-first rate", u"Kadar sejarah henti rugi dahulu", u"历史先触及止损比率",
                              u"歷史先觸及止損比率"};
inline constexpr T kTargetFirst{u"Historical target-first rate", u"Kadar sejarah sasaran dahulu",
                                u"历史先触及目标比率", u"歷史先觸及目標比率"};
inline constexpr T kNeither{u"Neither reached", u"Kedua-duanya belum dicapai", u"两者均未触及", u"兩者均未觸及"};
// Names the comparison forecast that kScenarioNotice describes, one that predicts "neither
// reached" each time. "Brier" is written into the text in all four languages.
inline constexpr T kNeitherBaseline{u"Brier · always-neither baseline",
                                    u"Brier · garis dasar sentiasa tiada paras dicapai", u"Brier · 始终未触及基准",
                                    u"Brier · 始終未觸及基準"};
// The order stop, target, neither is the only key to the figures, so the counts must be given in
// that same order.
inline constexpr T kCounts{u"Observed stop / target / neither counts", u"Bilangan henti / sasaran / tiada diperhatikan",
                           u"观察止损／止盈／未触及次数", u"觀察止損／止盈／未觸及次數"};
// Opens a bracket that kBookLevelEnd closes: with 14 between them the English text reads "Rolling
// V2 · book level (14 days)". Neither half can be shown alone.
inline constexpr T kBookLevelStart{u"Rolling V2 · book level (", u"V2 bergulir · peringkat buku (", u"滚动V2 · 账本级（",
                                   u"滾動V2 · 帳本級（"};
// The Chinese texts close with a full-width bracket to match the one in kBookLevelStart, so both
// halves must come from the same language.
inline constexpr T kBookLevelEnd{u" days)", u" hari)", u"天）", u"天）"};

} // namespace vantorel::forecastEvidenceText
