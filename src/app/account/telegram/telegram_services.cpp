/*
 * Keeps the fixed table of trend services and answers what is asked about it: which service a key
 * names and which sample images it has in a language. Key lookup and image paths both read that
 * one table, so a new row reaches both. The username check stands apart and uses none of it.
 */
#include "account/telegram/telegram_services.h"

#include <QRegularExpression>

#include "l10n/app_localizations.h"
#include "account/telegram/telegram_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const std::vector<TelegramService> &telegramServices()
{
    // Built on the first call and not changed afterwards, so a pointer or reference to a row stays
    // usable for as long as the program runs. The row order also sets the invite order in
    // telegramInvites.
    static const std::vector<TelegramService> services{
        {kTrendSummariesKey,
         {u"Trend Summaries", u"Ringkasan Trend", u"趋势摘要", u"趨勢摘要"},
         {u"Periodic market trend summaries, confirmed rises and confirmed falls.",
          u"Ringkasan trend pasaran berkala, kenaikan yang disahkan dan penurunan yang disahkan.",
          u"定期的市场趋势摘要、已确认的上涨和已确认的下跌。", u"定期的市場趨勢摘要、已確認的上漲和已確認的下跌。"},
         {u"trend_summaries_list.png"_s, u"trend_summaries_status.png"_s}},
        {kTrendStatusKey,
         {u"Trend Status", u"Status Trend", u"趋势状态", u"趨勢狀態"},
         {u"Timely up/down trend status messages with higher-timeframe agreement.",
          u"Mesej status trend naik/turun yang tepat pada masanya dengan persetujuan jangka masa lebih tinggi.",
          u"及时的上涨/下跌趋势状态消息，并附带更高时间周期的一致性。",
          u"及時的上漲/下跌趨勢狀態訊息，並附帶更高時間週期的一致性。"},
         {u"trend_status_alert.png"_s}},
    };
    return services;
}

const TelegramService *findTelegramService(QStringView key)
{
    for (const TelegramService &service : telegramServices()) {
        if (service.key == key)
            return &service;
    }
    return nullptr;
}

std::optional<QString> isValidTelegramUsername(const std::optional<QString> &text, const AppLocalizations &l10n)
{
    // Anchored on the whole text: a "$" alone would also match before a trailing line break.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"@?[A-Za-z][A-Za-z0-9_]{4,31}"_s));
    // A missing text counts as empty and fails. " @alice " passes once trimmed, while "@abcd"
    // fails because only three characters follow its first letter.
    const QString trimmed = text.value_or(QString()).trimmed();
    if (pattern.match(trimmed).hasMatch())
        return std::nullopt;
    return telegramText::usernameInvalid(l10n);
}

QStringList telegramSampleAsset(QStringView serviceKey, const AppLocalizations &l10n)
{
    const TelegramService *service = findTelegramService(serviceKey);
    if (!service)
        return {};
    // For trend_status in English the result is assets/telegram/en/trend_status_alert.png.
    const QString folder = u"assets/telegram/"_s + l10n.localeName() + u'/';
    QStringList paths;
    for (const QString &file : service->sampleFiles)
        paths.append(folder + file);
    return paths;
}

QString telegramSampleResource(const QString &assetPath)
{
    return u":/"_s + assetPath;
}

} // namespace vantorel
