/*
 * Turns the string codes of a trend into what the user sees: a label, a help text, a colour and an
 * icon. The status and lifecycle lookups first pass the code through statusOf or lifecycleOf,
 * which replace whatever is outside the matching list with a fallback, then walk a chain of
 * comparisons whose last return serves that fallback. Side and sort codes skip this step and
 * simply fall through to the last return. All wording goes through pick in a fixed order: English,
 * Malay, Simplified Chinese, Traditional Chinese. Apart from the constant lists and colours,
 * nothing is kept between calls.
 */
#include "panels/trends/tracker/trend_vocabulary.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Each of these three colours serves one status and one lifecycle stage: light blue for building
// and accelerating, deep orange for flipped and reversing, amber for fading and exhausting.
// Changing one recolours both.
const QColor kLightBlue(0x03, 0xA9, 0xF4);
const QColor kDeepOrange(0xFF, 0x57, 0x22);
const QColor kAmber700(0xFF, 0xA0, 0x00);

// The match is exact and case-sensitive, so "Flipped" comes back as "quiet", and so does an empty
// string. The status functions can then compare against listed codes only.
QString statusOf(const QString &code)
{
    return trendStatusCodes().contains(code) ? code : u"quiet"_s;
}

// A comparison with a stage that is missing from trendLifecycleCodes() can never succeed in the
// functions below, because its code has already become "dormant" here.
QString lifecycleOf(const QString &code)
{
    return trendLifecycleCodes().contains(code) ? code : u"dormant"_s;
}
} // namespace

// A new status needs an entry here as well as its own branches in the label, help, colour and icon
// functions. With the entry alone it passes statusOf but is shown as Quiet; with the branches
// alone it is never reached.
const QStringList &trendStatusCodes()
{
    // Built on the first call and shared by reference from then on, so a caller that wants another
    // order has to work on a copy.
    static const QStringList codes{u"flipped"_s,  u"fading"_s, u"counter_trend"_s, u"building"_s,
                                   u"choppy"_s,   u"strong"_s, u"steady"_s,        u"quiet"_s};
    return codes;
}

const QStringList &trendLifecycleCodes()
{
    static const QStringList codes{u"accelerating"_s, u"emerging"_s, u"reversing"_s, u"exhausting"_s,
                                   u"confirmed"_s,    u"failed"_s,   u"dormant"_s};
    return codes;
}

QString trendStatusLabel(const QString &code, const AppLocalizations &l)
{
    const QString c = statusOf(code);
    if (c == u"flipped")
        return l.pick(u"Flipped", u"Bertukar arah", u"刚翻转", u"剛翻轉");
    if (c == u"fading")
        return l.pick(u"Weakening", u"Melemah", u"衰减中", u"衰減中");
    if (c == u"counter_trend")
        return l.pick(u"Against macro", u"Lawan makro", u"逆大趋势", u"逆大趨勢");
    if (c == u"building")
        return l.pick(u"Strengthening", u"Menguat", u"增强中", u"增強中");
    if (c == u"choppy")
        return l.pick(u"Choppy", u"Tidak menentu", u"反复", u"反覆");
    if (c == u"strong")
        return l.pick(u"Strong", u"Kukuh", u"强势", u"強勢");
    if (c == u"steady")
        return l.pick(u"Steady", u"Stabil", u"平稳", u"平穩");
    // The seven branches above cover the other listed codes, so only "quiet" arrives here, whether
    // it was passed in or put in by statusOf.
    return l.pick(u"Quiet", u"Senyap", u"无方向", u"無方向");
}

QString trendStatusHelp(const QString &code, const AppLocalizations &l)
{
    const QString c = statusOf(code);
    // Long and Short are named here with the words trendDirectionLabel uses in each language, such
    // as Beli and Jual in Malay. If those labels change, this sentence has to change with them.
    if (c == u"flipped")
        return l.pick(u"Changed from Long to Short, or back, in the last hour. New and not yet confirmed.",
                      u"Bertukar dari Beli ke Jual, atau sebaliknya, dalam sejam lalu. Baharu dan belum disahkan.",
                      u"过去一小时内由做多转为做空，或反之。刚出现，尚未确认。",
                      u"過去一小時內由做多轉為做空，或反之。剛出現，尚未確認。");
    if (c == u"fading")
        return l.pick(u"The current side lost strength, or the direction disappeared.",
                      u"Arah semasa kehilangan kekuatan, atau arahnya hilang.", u"当前方向力度减弱，或方向已消失。",
                      u"當前方向力度減弱，或方向已消失。");
    if (c == u"counter_trend")
        return l.pick(u"The intraday side opposes the macro trend.", u"Arah intrahari menentang trend makro.",
                      u"日内方向与大趋势相反。", u"日內方向與大趨勢相反。");
    if (c == u"building")
        return l.pick(u"The current side gained strength.", u"Arah semasa bertambah kuat.", u"当前方向力度增强。",
                      u"當前方向力度增強。");
    if (c == u"choppy")
        return l.pick(u"Kept switching side within the window. No reliable direction.",
                      u"Sering bertukar arah dalam tetingkap ini. Tiada arah yang boleh dipercayai.",
                      u"在时间窗口内反复切换方向，没有可靠方向。", u"在時間視窗內反覆切換方向，沒有可靠方向。");
    if (c == u"strong")
        return l.pick(u"High score and stable.", u"Skor tinggi dan stabil.", u"评分高且稳定。", u"評分高且穩定。");
    if (c == u"steady")
        return l.pick(u"Holding its side with little change.", u"Mengekalkan arahnya dengan sedikit perubahan.",
                      u"保持方向，变化不大。", u"保持方向，變化不大。");
    return l.pick(u"No clear intraday direction.", u"Tiada arah intrahari yang jelas.", u"没有明确的日内方向。",
                  u"沒有明確的日內方向。");
}

QColor trendStatusColor(const QString &code, const TrendTone &tone)
{
    const QString c = statusOf(code);
    if (c == u"flipped")
        return kDeepOrange;
    if (c == u"fading")
        return kAmber700;
    if (c == u"counter_trend")
        return QColor(0xE0, 0x40, 0xFB);
    if (c == u"building")
        return kLightBlue;
    if (c == u"choppy")
        return QColor(0x60, 0x7D, 0x8B);
    if (c == u"strong")
        return QColor(0x53, 0x6D, 0xFE);
    // Steady ends here along with quiet, so the two differ by label, help and icon but not by
    // colour. This is also the one place where the tone matters: the other six status colours are
    // the same in every theme.
    return tone.muted;
}

TrendIcon trendStatusIcon(const QString &code)
{
    const QString c = statusOf(code);
    if (c == u"flipped")
        return TrendIcon::SwapVert;
    if (c == u"fading")
        return TrendIcon::Hourglass;
    if (c == u"counter_trend")
        return TrendIcon::CallSplit;
    if (c == u"building")
        return TrendIcon::Bolt;
    if (c == u"choppy")
        return TrendIcon::Waves;
    if (c == u"strong")
        return TrendIcon::Verified;
    // Steady shares this icon with the dormant stage, as strong shares Verified with the confirmed
    // stage. An icon alone therefore does not tell whether a status or a lifecycle stage is meant.
    if (c == u"steady")
        return TrendIcon::Rule;
    return TrendIcon::Pause;
}

QString trendLifecycleLabel(const QString &code, const AppLocalizations &l)
{
    const QString c = lifecycleOf(code);
    if (c == u"accelerating")
        return l.pick(u"Accelerating", u"Memecut", u"加速", u"加速");
    if (c == u"emerging")
        return l.pick(u"Emerging", u"Baru Muncul", u"萌芽", u"萌芽");
    if (c == u"reversing")
        return l.pick(u"Reversing", u"Berbalik", u"反转", u"反轉");
    if (c == u"exhausting")
        return l.pick(u"Exhausting", u"Semakin Lemah", u"衰竭", u"衰竭");
    if (c == u"confirmed")
        return l.pick(u"Confirmed", u"Disahkan", u"已确认", u"已確認");
    if (c == u"failed")
        return l.pick(u"Failed", u"Gagal", u"失效", u"失效");
    return l.pick(u"Dormant", u"Tidak Aktif", u"潜伏", u"潛伏");
}

// The scores, rates and minutes in these texts are plain prose and nothing here computes them.
// When the rules that assign the stages change, the figures have to be corrected by hand in all
// four languages.
QString trendLifecycleHelp(const QString &code, const AppLocalizations &l)
{
    const QString c = lifecycleOf(code);
    // Entering takes more than staying, which keeps a coin near the limit from switching in and
    // out. On hourly figures it enters at +15 and leaves below +10, so a coin that slows from +16
    // to +12 stays. On live readings +10 in 15 minutes is a pace of +40 an hour, well above the
    // +25 at which it leaves.
    if (c == u"accelerating")
        return l.pick(
            u"The current side is gaining strength fast: +15 points or more over the last hour, or +10 in the last "
            u"15 minutes on live readings. The earliest stage, and the least proven. Once Accelerating, it stays "
            u"until that falls below +10 an hour (+25 an hour live), and for at least 10 minutes unless the move "
            u"weakens.",
            u"Arah semasa bertambah kuat dengan pantas: +15 mata atau lebih dalam sejam lalu, atau +10 dalam 15 minit "
            u"terakhir pada bacaan langsung. Peringkat terawal dan paling kurang terbukti. Setelah Memecut, ia kekal "
            u"sehingga kadar itu jatuh di bawah +10 sejam (+25 sejam secara langsung), dan sekurang-kurangnya 10 "
            u"minit melainkan pergerakan melemah.",
            u"当前方向正快速增强：过去一小时上升 15 分或以上，或实时读数在最近 15 分钟上升 10 分。这是最早、也最未经验证的阶段。"
            u"进入加速后，会保持到每小时升幅低于 +10（实时为 +25），且至少保持 10 分钟，除非走势转弱。",
            u"當前方向正快速增強：過去一小時上升 15 分或以上，或即時讀數在最近 15 分鐘上升 10 分。這是最早、也最未經驗證的階段。"
            u"進入加速後，會保持到每小時升幅低於 +10（即時為 +25），且至少保持 10 分鐘，除非走勢轉弱。");
    if (c == u"emerging")
        return l.pick(u"A side has formed (score 20 or more) but is neither accelerating nor confirmed yet.",
                      u"Satu arah telah terbentuk (skor 20 atau lebih) tetapi belum memecut atau disahkan.",
                      u"方向已形成（评分 20 或以上），但尚未加速，也未确认。",
                      u"方向已形成（評分 20 或以上），但尚未加速，也未確認。");
    if (c == u"reversing")
        return l.pick(u"The intraday side flipped within the last hour, Long to Short or Short to Long, or the live "
                      u"reading has held the other side for 3 minutes.",
                      u"Arah intrahari bertukar dalam sejam lalu, Beli ke Jual atau Jual ke Beli, atau bacaan "
                      u"langsung telah mengekalkan arah bertentangan selama 3 minit.",
                      u"日内方向在过去一小时内翻转（做多转做空或做空转做多），或实时读数已在另一方向保持 3 分钟。",
                      u"日內方向在過去一小時內翻轉（做多轉做空或做空轉做多），或即時讀數已在另一方向保持 3 分鐘。");
    if (c == u"exhausting")
        return l.pick(u"The side is losing strength: 15 points or more lost over the last hour.",
                      u"Arah ini kehilangan kekuatan: 15 mata atau lebih hilang dalam sejam lalu.",
                      u"方向正在减弱：过去一小时下降 15 分或以上。", u"方向正在減弱：過去一小時下降 15 分或以上。");
    // The conditions are joined: a score of 75 with three confirmations still does not qualify by
    // this text if confidence is 55% or one confirmation points the other way.
    if (c == u"confirmed")
        return l.pick(
            u"Score 60 or more, at least three fresh independent confirmations on the confirming timeframe with none "
            u"against, confidence 60% or more, and not against the macro trend or 1h/4h. The most reliable stage, "
            u"and necessarily later.",
            u"Skor 60 atau lebih, sekurang-kurangnya tiga pengesahan bebas yang baharu pada rangka masa pengesahan "
            u"tanpa sebarang yang menentang, keyakinan 60% atau lebih, dan tidak menentang trend makro atau 1j/4j. "
            u"Peringkat paling boleh dipercayai, dan semestinya lebih lewat.",
            u"评分 60 或以上，确认周期上至少有三个新的独立确认且没有反对，置信度 60% 或以上，并且不逆大趋势或 1h/4h。"
            u"最可靠的阶段，也必然较晚出现。",
            u"評分 60 或以上，確認週期上至少有三個新的獨立確認且沒有反對，置信度 60% 或以上，並且不逆大趨勢或 1h/4h。"
            u"最可靠的階段，也必然較晚出現。");
    // Choppy in this text is the status label from trendStatusLabel, quoted in each language, so
    // renaming that label means editing this sentence too.
    if (c == u"failed")
        return l.pick(u"The move lost its side, or keeps switching sides (Choppy). A side held for 30 minutes is no "
                      u"longer Choppy.",
                      u"Pergerakan kehilangan arahnya, atau terus bertukar arah (Tidak menentu). Arah yang bertahan "
                      u"30 minit tidak lagi Tidak menentu.",
                      u"走势失去方向，或不断切换方向（反复）。方向保持 30 分钟后不再算反复。",
                      u"走勢失去方向，或不斷切換方向（反覆）。方向保持 30 分鐘後不再算反覆。");
    // Serves "dormant" and, through lifecycleOf, unknown codes as well, so a mistyped stage is
    // explained to the user as no clear move or no recent update.
    return l.pick(u"No clear move, or no update for 15 minutes; a stale coin is never ranked on old movement.",
                  u"Tiada pergerakan jelas, atau tiada kemas kini selama 15 minit; syiling yang lapuk tidak pernah "
                  u"disusun berdasarkan pergerakan lama.",
                  u"没有明确走势，或 15 分钟没有更新；过时的币种不会按旧走势排名。",
                  u"沒有明確走勢，或 15 分鐘沒有更新；過時的幣種不會按舊走勢排名。");
}

QColor trendLifecycleColor(const QString &code, const TrendTone &tone)
{
    const QString c = lifecycleOf(code);
    if (c == u"accelerating")
        return kLightBlue;
    if (c == u"emerging")
        return QColor(0x00, 0xBC, 0xD4);
    if (c == u"reversing")
        return kDeepOrange;
    if (c == u"exhausting")
        return kAmber700;
    // Confirmed and failed are the two stages that depend on the market colours, and each passes
    // its own pair of a green and a red. The function is not told the side, so a confirmed Short
    // gets the same colour as a confirmed Long.
    if (c == u"confirmed")
        return tone.market.risingColor(QColor(0x00, 0x96, 0x88), QColor(0xF4, 0x43, 0x36));
    if (c == u"failed")
        return tone.market.fallingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x52, 0x52));
    // Only "dormant" is left at this point, and it takes the muted colour of the tone. A caller
    // that passes no tone gets the default grey of TrendTone instead of the theme's.
    return tone.muted;
}

TrendIcon trendLifecycleIcon(const QString &code)
{
    const QString c = lifecycleOf(code);
    if (c == u"accelerating")
        return TrendIcon::Rocket;
    if (c == u"emerging")
        return TrendIcon::Sensors;
    if (c == u"reversing")
        return TrendIcon::SyncAlt;
    if (c == u"exhausting")
        return TrendIcon::TrendingDown;
    if (c == u"confirmed")
        return TrendIcon::Verified;
    if (c == u"failed")
        return TrendIcon::Cross;
    // Reached by "dormant" alone, since the six branches above take the other listed stages.
    return TrendIcon::Rule;
}

QString trendDirectionLabel(const QString &side, const AppLocalizations &l)
{
    // The side is compared as it stands, without a list or a normalising step, so "long" in lower
    // case reads Neutral just like an empty string.
    if (side == u"LONG")
        return l.pick(u"Long", u"Beli", u"做多", u"做多");
    if (side == u"SHORT")
        return l.pick(u"Short", u"Jual", u"做空", u"做空");
    return l.pick(u"Neutral", u"Neutral", u"中性", u"中性");
}

const QStringList &trendSortCodes()
{
    // This order is independent of the order of comparisons in trendSortLabel, so entries can be
    // moved here without touching the labels.
    static const QStringList codes{u"time_to_market"_s, u"highest_confidence"_s, u"strongest_confirmed"_s,
                                   u"fastest_weakening"_s, u"newest_change"_s, u"attention"_s, u"decaying"_s,
                                   u"improving"_s, u"strongest_up"_s, u"strongest_down"_s, u"symbol"_s};
    return codes;
}

// Unlike the status and lifecycle labels, this one does not check the code against its list first.
// A branch therefore works even for a code that trendSortCodes() does not offer.
QString trendSortLabel(const QString &code, const AppLocalizations &l)
{
    if (code == u"time_to_market")
        return l.pick(u"Time-to-market", u"Masa-ke-pasaran", u"最快发现", u"最快發現");
    if (code == u"highest_confidence")
        return l.pick(u"Highest confidence", u"Keyakinan tertinggi", u"最高置信度", u"最高置信度");
    if (code == u"strongest_confirmed")
        return l.pick(u"Strongest confirmed", u"Disahkan terkuat", u"最强已确认", u"最強已確認");
    if (code == u"fastest_weakening")
        return l.pick(u"Fastest weakening", u"Paling cepat melemah", u"最快转弱", u"最快轉弱");
    if (code == u"newest_change")
        return l.pick(u"Newest change", u"Perubahan terbaru", u"最新变化", u"最新變化");
    if (code == u"decaying")
        return l.pick(u"Decaying first", u"Melemah dahulu", u"衰减优先", u"衰減優先");
    if (code == u"improving")
        return l.pick(u"Improving first", u"Menguat dahulu", u"增强优先", u"增強優先");
    if (code == u"strongest_up")
        return l.pick(u"Strongest up", u"Paling menaik", u"最强上升", u"最強上升");
    if (code == u"strongest_down")
        return l.pick(u"Strongest down", u"Paling menurun", u"最强下降", u"最強下降");
    if (code == u"symbol")
        return l.pick(u"Symbol", u"Simbol", u"币种", u"幣種");
    // "attention" is in the list but has no branch, because this return is its label. A code added
    // to the list without a branch would show the same words, giving the selector two entries that
    // look alike.
    return l.pick(u"Needs attention first", u"Perlu perhatian dahulu", u"需关注优先", u"需關注優先");
}

} // namespace vantorel
