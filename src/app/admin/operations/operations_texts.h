#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// The texts of the API servers, application releases, announcements and dashboard display
// screens and their forms, each in the four languages.
enum class OpsText {
    Error,
    AdministratorAccessRequired,
    Actions,
    Cancel,
    Save,
    Yes,
    No,
    // API servers
    ApiServersTitle,
    AddApiServer,
    EditApiServer,
    NoApiServers,
    Enabled,
    Disabled,
    DefaultServer,
    SortOrder,
    EnableApiServer,
    DisableApiServer,
    ApiServerStatusUpdated,
    ApiServerSaved,
    RegionCode,
    NameEnglish,
    NameMalay,
    NameSimplifiedChinese,
    NameTraditionalChinese,
    ApiBaseUrl,
    RegionCodeRule,
    BaseUrlRule,
    SortOrderRule,
    // Application releases
    ReleasesTitle,
    AddRelease,
    EditRelease,
    CloneRelease,
    EnableRelease,
    DisableRelease,
    SupersedeRelease,
    NoReleases,
    Status,
    MinimumBuild,
    MandatoryUpdate,
    ReleaseStatusUpdated,
    ReleaseSaved,
    Platform,
    DistributionChannel,
    Version,
    BuildNumber,
    DownloadUrl,
    Checksum,
    ReleaseNotes,
    AmountRule,
    WebsiteChecksumRule,
    // Announcements
    AnnouncementsTitle,
    ScrollSpeed,
    ScrollSpeedHint,
    AnnouncementMessage,
    Share,
    MessageRequired,
    AnnouncementShared,
    TickerSpeedSaved,
    FetchAnnouncementsFailed,
    UpdateAnnouncementFailed,
    ShareAnnouncementFailed,
    // Dashboard display
    DashboardDisplayTitle,
    SummaryRankings,
    SummaryRankingsHint,
    SummaryRankingsSaved,
};

QString opsText(const AppLocalizations &language, OpsText text);

// "43 px/sec": the speed rounded to a whole number and the unit of the language.
QString tickerSpeedText(const AppLocalizations &language, double speed);
// "13 per side", "每个方向 13 个": the limit rounded to a whole number.
QString summaryLimitText(const AppLocalizations &language, double limit);

} // namespace vantorel
