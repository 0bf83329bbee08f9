/*
 * Gives the demo accounts app installations with registration and sign-in events, computed from
 * account index and installation number without any randomness. seedDemoInstallations does nothing
 * if the table already has rows. Otherwise it first records the registrations of kShared, where
 * accounts have an installation or address in common, and then goes through each account's own
 * installations. sharedOf links the two passes, so that an account listed in kShared isn't
 * registered a second time.
 */
#include "storage/installation_seed.h"

#include <array>

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QString>

#include "storage/database.h"
#include "storage/device_installation_table.h"
#include "storage/directory_seed.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;

// An empty string marks what a platform doesn't have, such as a browser on a desktop or a model on
// the web.
struct PlatformFacts
{
    const char16_t *platform;
    const char16_t *deviceType;
    const char16_t *osName;
    const char16_t *osVersion;
    const char16_t *model;
    const char16_t *browser;
    const char16_t *browserVersion;
};

// factsOf picks by position, and the shared installations ask for positions 3 and 4, the two
// phones, so a new row belongs at the end.
constexpr std::array<PlatformFacts, 6> kPlatforms{{
    {u"linux", u"desktop", u"Ubuntu", u"24.04", u"ThinkPad X1 Carbon", u"", u""},
    {u"windows", u"desktop", u"Windows", u"11", u"Surface Laptop 5", u"", u""},
    {u"macos", u"desktop", u"macOS", u"14.5", u"MacBook Air", u"", u""},
    {u"android", u"phone", u"Android", u"14", u"Pixel 8", u"", u""},
    {u"ios", u"phone", u"iOS", u"17.4", u"iPhone 15", u"", u""},
    {u"web", u"browser", u"Windows", u"10", u"", u"Chrome", u"126"},
}};
constexpr std::array<const char16_t *, 4> kVersions{u"1.4.2", u"1.5.0", u"1.5.1", u"1.6.0"};

// A valid installation id (64 hex characters) for a seed name.
QString installationId(const QString &name)
{
    // SHA-256 gives 32 bytes, hence 64 hex characters. Equal names give equal ids, which is how
    // several accounts come to share one installation.
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Both numbers wrap round their lists, so callers may pass any non-negative value. Platform 8 is 8
// % 6 = 2, macOS; version 22 is 22 % 4 = 2, "1.5.1", with build 140 + 2 * 7 = 154.
InstallationFacts factsOf(const QString &name, int platform, int version)
{
    const PlatformFacts &p = kPlatforms[std::size_t(platform) % kPlatforms.size()];
    return InstallationFacts{.installationId = installationId(name),
                             .platform = QString::fromUtf16(p.platform),
                             .deviceType = QString::fromUtf16(p.deviceType),
                             .deviceModel = QString::fromUtf16(p.model),
                             .osName = QString::fromUtf16(p.osName),
                             .osVersion = QString::fromUtf16(p.osVersion),
                             .appVersion = QString::fromUtf16(kVersions[std::size_t(version) % kVersions.size()]),
                             .appBuild = QString::number(140 + version % 4 * 7),
                             .browserName = QString::fromUtf16(p.browser),
                             .browserVersion = QString::fromUtf16(p.browserVersion)};
}

// The accounts whose registration comes from a shared installation or address, in time order
// within each group: two on one installation (LOW), three on another (MEDIUM), five within a day
// on a third (HIGH), and ten within a day from one address (MEDIUM from the fifth, CRITICAL at
// the tenth).
struct SharedRegistration
{
    int account;
    const char16_t *installation; // empty: the account's own first installation
    const char16_t *ip;
    qint64 ago; // seconds before now
};

// Within a group ago gets smaller from row to row, so inserting in list order runs forward in
// time. An account may appear once only, because sharedOf stops at the first match.
constexpr SharedRegistration kShared[] = {
    {1, u"shared-pair", u"203.0.113.201", 20 * kDay},
    {2, u"shared-pair", u"203.0.113.202", 10 * kDay},
    {5, u"shared-trio", u"203.0.113.205", 25 * kDay},
    {6, u"shared-trio", u"203.0.113.206", 18 * kDay},
    {7, u"shared-trio", u"203.0.113.207", 12 * kDay},
    {10, u"shared-burst", u"198.51.100.20", 3 * kDay},
    {11, u"shared-burst", u"198.51.100.20", 3 * kDay - 2 * kHour},
    {12, u"shared-burst", u"198.51.100.20", 3 * kDay - 4 * kHour},
    {13, u"shared-burst", u"198.51.100.20", 3 * kDay - 6 * kHour},
    {14, u"shared-burst", u"198.51.100.20", 3 * kDay - 8 * kHour},
    {20, u"", u"198.51.100.77", 5 * kDay},
    {21, u"", u"198.51.100.77", 5 * kDay - 1 * kHour},
    {22, u"", u"198.51.100.77", 5 * kDay - 2 * kHour},
    {23, u"", u"198.51.100.77", 5 * kDay - 3 * kHour},
    {24, u"", u"198.51.100.77", 5 * kDay - 4 * kHour},
    {25, u"", u"198.51.100.77", 5 * kDay - 5 * kHour},
    {26, u"", u"198.51.100.77", 5 * kDay - 6 * kHour},
    {27, u"", u"198.51.100.77", 5 * kDay - 7 * kHour},
    {28, u"", u"198.51.100.77", 5 * kDay - 8 * kHour},
    {29, u"", u"198.51.100.77", 5 * kDay - 9 * kHour},
};

// Null means that the account registers on its own first installation and from its own address.
const SharedRegistration *sharedOf(int account)
{
    for (const SharedRegistration &shared : kShared) {
        if (shared.account == account)
            return &shared;
    }
    return nullptr;
}

// The hyphen between the numbers keeps names apart: account 1 with 12 and account 11 with 2 would
// otherwise both end in 112.
QString ownName(int account, int k)
{
    return u"seed-installation-%1-%2"_s.arg(account).arg(k);
}
} // namespace

bool seedDemoInstallations(const Database &database, qint64 now)
{
    // Any row at all counts as a finished seed. The events are therefore written in a single
    // transaction, so that a partial set isn't taken for a complete one at the next start.
    QSqlQuery any = database.prepare(u"SELECT COUNT(*) FROM device_installations"_s);
    if (!database.exec(any) || !any.next())
        return false;
    if (any.value(0).toLongLong() > 0)
        return true;
    const DeviceInstallationTable table(database);
    return database.transaction([&] {
        const auto add = [&](const InstallationFacts &facts, const QString &email, const QString &type,
                             const QString &ip, qint64 at) {
            return table.record(facts, {.email = email, .eventType = type, .ipAddress = ip, .createdAt = at})
                .has_value();
        };
        // The shared registrations first, each group in time order.
        for (const SharedRegistration &shared : kShared) {
            const QString name = QString::fromUtf16(shared.installation);
            // With an empty name the arguments are those the second pass uses for k = 0, so id,
            // platform and version agree with what that pass would have stored.
            const InstallationFacts facts =
                name.isEmpty() ? factsOf(ownName(shared.account, 0), shared.account, shared.account * 3)
                               : factsOf(name, shared.account % 2 == 0 ? 3 : 4, 3);
            if (!add(facts, demoAccountEmail(shared.account), u"ACCOUNT_REGISTERED"_s, QString::fromUtf16(shared.ip),
                     now - shared.ago))
                return false;
        }
        // Every account's own installations: three, a fourth for every other account. The first
        // carries the registration unless a shared one did.
        for (int account = 0; account < demoAccountCount(); ++account) {
            const QString email = demoAccountEmail(account);
            // The same address that writeHistory puts into this account's audit entries.
            const QString ip = u"203.0.113."_s + QString::number(10 + account);
            const int count = account % 2 == 0 ? 4 : 3;
            const SharedRegistration *shared = sharedOf(account);
            for (int k = 0; k < count; ++k) {
                const InstallationFacts facts = factsOf(ownName(account, k), account + k, account * 3 + k);
                // Spreads first sightings over about sixty days. Account 3 with k = 2 gives (39 +
                // 58) % 60 = 37 days, plus 3 hours and 34 minutes before now.
                qint64 first = now - ((account * 13 + k * 29) % 60) * kDay - (account % 5) * kHour - k * 17 * 60;
                if ((account + k) % 17 == 0)
                    first = now - (1 + account % 20) * kHour; // new within the last day
                // An account in kShared has registered already, so its own first installation
                // starts with a sign-in instead.
                const bool registers = k == 0 && !shared;
                // True for the accounts that share only an address: their first installation was
                // recorded in the first pass, so its first event is left out here, though a later
                // sign-in may still follow.
                const bool storedAlready = k == 0 && shared && QString::fromUtf16(shared->installation).isEmpty();
                if (!storedAlready
                    && !add(facts, email, registers ? u"ACCOUNT_REGISTERED"_s : u"LOGIN_SUCCEEDED"_s, ip, first))
                    return false;
                // A later sign-in on most installations moves their "last seen".
                // Somewhere between first sight and now, so that "last seen" spreads over the weeks.
                const qint64 later = first + (now - first) * ((account + 3 * k) % 9 + 1) / 10;
                // The fraction runs from 1/10 to 9/10 of the time since first, so the sign-in
                // stays before now. Account 3 with k = 2 gets 9 % 9 + 1 = 1, a tenth of the way.
                // Where the sum leaves remainder 1, the installation keeps its first event as the
                // last.
                if ((account + k) % 3 != 1 && later > first
                    && !add(facts, email, u"LOGIN_SUCCEEDED"_s, ip, later))
                    return false;
            }
        }
        return true;
    });
}

} // namespace vantorel::standin
