/*
 * Condenses the samples of one answer into a MacdSignalSummary and words that summary for chips,
 * lines and tooltips in the current language. macdSignalSummary reads the newest sample's entry
 * for each profile, counts momentum and opposition against the shared bias, scores the strength,
 * and then lines up the four roles to classify how a change spread. Stability and the latest
 * changes come in ready made. The functions keep no state between calls, so the text helpers can
 * be called in any order on a finished summary.
 */
#include "panels/macd/insights/screen/macd_signal_summary.h"

#include <algorithm>

#include <QHash>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "l10n/direction_labels.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_insight_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QStringList &roleOrder()
{
    // The order is part of the result: the summary's roles, the tooltip lines and the lists given
    // to classifyMacdPropagation all follow it.
    static const QStringList roles{u"early"_s, u"setup"_s, u"confirm"_s, u"trend"_s};
    return roles;
}

bool strengthens(MacdMomentumPhase phase)
{
    // A phase that neither this nor weakens() accepts is counted in neither momentum total.
    return phase == MacdMomentumPhase::bullishAccelerating || phase == MacdMomentumPhase::bearishAccelerating;
}

bool weakens(MacdMomentumPhase phase)
{
    return phase == MacdMomentumPhase::bullishWeakening || phase == MacdMomentumPhase::bearishWeakening;
}

std::optional<QJsonObject> entryOf(const QJsonObject &sample, const QString &profile)
{
    // A missing profile yields an undefined value, which is no object, so absent and malformed
    // entries both end as nullopt.
    const QJsonValue value = macdProfilesOf(sample).value(profile);
    return value.isObject() ? std::optional(value.toObject()) : std::nullopt;
}
} // namespace

QString macdSampleTimeLabel(const QJsonObject &sample)
{
    const QString text = textOrEmpty(sample.value(u"timestamp"_s));
    // Position 5 skips the year and its dash: "2024-03-07T14:30:00" becomes "03-07T14:30". Below
    // 16 characters the cut would lose part of the minute, so the text stays whole.
    return text.size() >= 16 ? text.mid(5, 11) : text;
}

bool macdRecentCrossover(const QList<QJsonObject> &samples, const QStringList &profiles)
{
    const qsizetype n = samples.size();
    // k is the later sample of a pair. With 10 samples it runs over 7, 8 and 9, so the pairs are
    // 6-7, 7-8 and 8-9. With none or one sample it starts at 1 and the loop does not run; the
    // signed type keeps n - 3 from wrapping.
    for (qsizetype k = std::max<qsizetype>(1, n - 3); k < n; ++k) {
        for (const QString &profile : profiles) {
            const std::optional<QJsonObject> before = entryOf(samples[k - 1], profile);
            const std::optional<QJsonObject> after = entryOf(samples[k], profile);
            // A gap drops only this profile's pair; the other profiles and later pairs are still
            // checked.
            if (!before || !after)
                continue;
            const MacdHistogram a = macdNumberOf(before->value(u"histogram"_s));
            const MacdHistogram b = macdNumberOf(after->value(u"histogram"_s));
            if (a && b && crossoverOf(a, b))
                return true;
        }
    }
    return false;
}

std::optional<MacdSignalSummary> macdSignalSummary(const QList<QJsonObject> &samples, const QStringList &profiles,
                                                   const MacdStability &stability,
                                                   const QList<MacdDirectionSample> &latestChanges)
{
    // last() below needs at least one sample, so this check has to come first.
    if (samples.isEmpty() || profiles.isEmpty())
        return std::nullopt;
    MacdSignalSummary s;
    const QJsonObject &last = samples.last();
    QList<MacdDirection> directions;
    QList<std::optional<QJsonObject>> entries;
    for (const QString &profile : profiles) {
        entries.append(entryOf(last, profile));
        // A profile without an entry still gets an empty direction. That keeps entries, directions
        // and profiles parallel, and the loops below index all three with the same p.
        directions.append(entries.last() ? macdTextOf(entries.last()->value(u"direction"_s)) : std::nullopt);
    }
    // The shared bias has to be known before the loop, which compares each profile with it.
    s.agreement = macdProfileAgreement(directions);
    // A neutral or mixed agreement has no side to stand against, so opposing stays 0 in that case.
    const bool sided =
        s.agreement.bias == MacdDirectionBias::bullish || s.agreement.bias == MacdDirectionBias::bearish;
    for (qsizetype p = 0; p < profiles.size(); ++p) {
        if (!entries[p])
            continue;
        // Both histogram values come from the newest entry itself, so the phase does not depend on
        // an earlier sample being present.
        const MacdMomentumPhase phase = momentumPhaseOf(macdNumberOf(entries[p]->value(u"histogram"_s)),
                                                        macdNumberOf(entries[p]->value(u"prev_histogram"_s)));
        const MacdDirectionBias bias = macdDirectionBiasOf(directions[p]);
        if (strengthens(phase)) {
            ++s.strengthening;
            // With a bullish agreement, an accelerating profile whose own direction is bullish
            // raises both strengthening and momentumAgreeing; an accelerating bearish one raises
            // strengthening only.
            if (bias == s.agreement.bias)
                ++s.momentumAgreeing;
        } else if (weakens(phase)) {
            ++s.weakening;
        }
        // Whatever differs from the shared side counts, not just its opposite. Profiles without an
        // entry were skipped above and do not count.
        if (sided && bias != s.agreement.bias)
            ++s.opposing;
    }
    s.stability = stability;
    s.crossover = macdRecentCrossover(samples, profiles);
    // Runs after the loop and the crossover check because the score takes their finished counts.
    s.strength = scoreMacdSignalStrength(s.momentumAgreeing, s.agreement, s.opposing, s.crossover, s.stability);

    QHash<QString, MacdDirectionSample> changes;
    // insert() replaces an earlier value, so if a profile occurs twice in latestChanges the later
    // one is kept.
    for (const MacdDirectionSample &change : latestChanges)
        changes.insert(change.profileKey, change);
    QHash<QString, QString> holders;
    for (qsizetype p = 0; p < profiles.size(); ++p) {
        if (!entries[p])
            continue;
        // Trimming and lower case let " Early " match the "early" of roleOrder(). If two profiles
        // claim one role, the later in profiles holds it.
        const QString role = textOrEmpty(entries[p]->value(u"role"_s)).trimmed().toLower();
        if (!role.isEmpty())
            holders.insert(role, profiles[p]);
    }
    QList<MacdDirection> roleDirections;
    QList<std::optional<int>> roleIndices;
    for (const QString &role : roleOrder()) {
        const auto holder = holders.constFind(role);
        // A role nobody holds is left out altogether, so roles may have fewer than four entries.
        if (holder == holders.constEnd())
            continue;
        // The holder was taken from profiles, so indexOf finds it, and its position is valid in
        // directions too.
        MacdRoleEntry entry{role, *holder, directions[profiles.indexOf(*holder)], std::nullopt, std::nullopt};
        const auto change = changes.constFind(*holder);
        if (change != changes.constEnd()) {
            // The analytics key changes by minute; the chips show the short form of the sample's time.
            const int at = change->sampleIndex;
            // The bounds check guards the lookup in samples; an index outside the list falls back
            // to the label carried by the change.
            entry.time = at >= 0 && at < samples.size() ? macdSampleTimeLabel(samples[at]) : change->timestampLabel;
            entry.index = at;
        }
        // Both lists grow together, one item per held role, so equal positions mean the same role.
        // A role without a recorded change passes an empty index.
        roleDirections.append(entry.direction);
        roleIndices.append(entry.index);
        s.roles.append(entry);
    }
    s.propagation = classifyMacdPropagation(roleDirections, roleIndices);
    return s;
}

QColor macdStrengthColor(int total, const MarketColors &colors)
{
    // The bounds belong to the upper band: 70 gets the rising colour, 69 and 45 orange, 44 grey.
    if (total >= 70)
        return colors.risingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
    if (total >= 45)
        return QColor(0xFF, 0x8F, 0x00);
    return QColor(0x9E, 0x9E, 0x9E);
}

QString macdRoleLabel(const QString &role, const AppLocalizations &l)
{
    const QString key = role.trimmed().toLower();
    if (key == u"early")
        return l.pick(u"Early", u"Awal", u"早期", u"早期");
    // The texts go to pick() in a fixed order: English, Malay, Simplified Chinese, Traditional
    // Chinese.
    if (key == u"setup")
        return l.pick(u"Setup", u"Persediaan", u"布局", u"佈局");
    if (key == u"confirm")
        return l.pick(u"Confirm", u"Pengesahan", u"确认", u"確認");
    if (key == u"trend")
        return l.pick(u"Trend", u"Trend", u"趋势", u"趨勢");
    // An unknown role is shown as it came, without the trimming and lower case used for matching.
    return role;
}

QString macdPropagationLabel(MacdPropagationStatus status, const AppLocalizations &l)
{
    switch (status) {
    case MacdPropagationStatus::sequential:
        return l.pick(u"Sequential", u"Berurutan", u"顺序传导", u"順序傳導");
    case MacdPropagationStatus::synchronized:
        return l.pick(u"Synchronized change", u"Perubahan serentak", u"同步变化", u"同步變化");
    case MacdPropagationStatus::notSequential:
        return l.pick(u"Not sequential", u"Tidak berurutan", u"非顺序", u"非順序");
    case MacdPropagationStatus::notAligned:
        return l.pick(u"Not aligned", u"Tidak sejajar", u"未对齐", u"未對齊");
    // Shares the text after the switch, which also serves as the return for a value outside the
    // enumerators.
    case MacdPropagationStatus::insufficientHistory:
        break;
    }
    return l.pick(u"Insufficient direction-change history", u"Sejarah perubahan arah tidak mencukupi",
                  u"方向变化历史不足", u"方向變化歷史不足");
}

QString macdStrengthChipText(const MacdSignalSummary &s, const AppLocalizations &l)
{
    return l.pick(u"Signal strength", u"Kekuatan isyarat", u"信号强度", u"訊號強度") + u": "_s
           + macdBiasLabel(s.agreement.bias, l) + u' ' + QString::number(s.strength.total) + u"/100"_s;
}

QString macdStrengthTooltip(const MacdSignalStrength &st, const AppLocalizations &l)
{
    // The four maximums, 55 + 20 + 15 + 10, add up to the 100 shown on the strength chip. The
    // minus sign of the penalty is part of the text, so a stored 5 reads "-5".
    return QStringList{
        l.pick(u"Agreement points", u"Mata kesepakatan", u"一致性得分", u"一致性得分") + u": "_s
            + QString::number(st.agreementPoints) + u"/55"_s,
        l.pick(u"Momentum points", u"Mata momentum", u"动量得分", u"動能得分") + u": "_s
            + QString::number(st.momentumPoints) + u"/20"_s,
        l.pick(u"Stability points", u"Mata kestabilan", u"稳定性得分", u"穩定性得分") + u": "_s
            + QString::number(st.stabilityPoints) + u"/15"_s,
        l.pick(u"Crossover points", u"Mata persilangan", u"交叉得分", u"交叉得分") + u": "_s
            + QString::number(st.crossoverPoints) + u"/10"_s,
        l.pick(u"Opposition penalty", u"Penalti tentangan", u"反向扣分", u"反向扣分") + u": -"_s
            + QString::number(st.oppositionPenalty),
    }
        .join(u'\n');
}

QString macdStabilityChipText(const MacdStability &st, const AppLocalizations &l)
{
    const QString head = st.noisy ? l.pick(u"Noisy", u"Bising", u"噪声较多", u"噪訊較多")
                                  : l.pick(u"Stable", u"Stabil", u"稳定", u"穩定");
    // In English, 6 stable candles and 1 change in a calm series read "Stable: Stable candles 6,
    // Recent changes 1".
    return head + u": "_s + l.pick(u"Stable candles", u"Lilin stabil", u"稳定K线数", u"穩定K線數") + u' '
           + QString::number(st.stableCandles) + u", "_s
           + l.pick(u"Recent changes", u"Perubahan terkini", u"近期变化", u"近期變化") + u' '
           + QString::number(st.recentChanges);
}

QString macdMomentumChipText(const MacdSignalSummary &s, const AppLocalizations &l)
{
    return l.pick(u"Momentum", u"Momentum", u"动量", u"動能") + u": "_s + QString::number(s.strengthening) + u' '
           + l.pick(u"strengthening", u"mengukuh", u"增强", u"增強") + u", "_s + QString::number(s.weakening)
           + u' ' + l.pick(u"weakening", u"melemah", u"减弱", u"減弱");
}

QString macdAgreementChipText(const MacdProfileAgreement &a, const AppLocalizations &l)
{
    return macdBiasLabel(a.bias, l) + u' ' + QString::number(a.agreeingProfiles) + u'/'
           + QString::number(a.totalProfiles);
}

QString macdAgreementLine(const MacdProfileAgreement &a, const AppLocalizations &l)
{
    return l.pick(u"Profile agreement", u"Kesepakatan profil", u"配置一致性", u"設定一致性") + u": "_s
           + macdAgreementChipText(a, l);
}

QString macdPropagationLine(MacdPropagationStatus status, const AppLocalizations &l)
{
    return l.pick(u"Propagation", u"Perambatan", u"传导", u"傳導") + u": "_s + macdPropagationLabel(status, l);
}

QString macdLatestChangesText(const AppLocalizations &l)
{
    return l.pick(u"Latest direction changes", u"Perubahan arah terkini", u"最新方向变化", u"最新方向變化");
}

QString macdNoChangeText(const AppLocalizations &l)
{
    return l.pick(u"No change in selected period", u"Tiada perubahan dalam tempoh dipilih", u"所选时段内无变化",
                  u"所選時段內無變化");
}

QString macdRoleDirectionText(const std::optional<QString> &direction, const AppLocalizations &l)
{
    // A missing direction is passed as an invalid QVariant, with the Neutral text as the label to
    // fall back on.
    return directionLabel(l, direction ? QVariant(*direction) : QVariant(),
                          l.pick(u"Neutral", u"Neutral", u"中性", u"中性"));
}

QString macdAgreementTooltip(const MacdSignalSummary &s, const AppLocalizations &l)
{
    QStringList lines{macdLatestChangesText(l)};
    for (const MacdRoleEntry &entry : s.roles) {
        // An absent time and an empty one are treated alike, so a role's line does not end in a
        // bare separator.
        const QString time = entry.time && !entry.time->isEmpty() ? *entry.time : macdNoChangeText(l);
        lines.append(macdRoleLabel(entry.role, l) + u": "_s + macdRoleDirectionText(entry.direction, l) + u" · "_s
                     + time);
    }
    // These two lines close the tooltip even when no role is held, leaving three lines with the
    // heading.
    lines.append(macdAgreementLine(s.agreement, l));
    lines.append(macdPropagationLine(s.propagation, l));
    return lines.join(u'\n');
}

} // namespace vantorel
