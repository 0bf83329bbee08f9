/*
 * Turns the command line into a StandinOptions: a number whose flag is absent keeps the struct's
 * default, while the certificate folder and the three passwords fall back to environment
 * variables. QCommandLineParser first splits the flags, then range checks run in turn and stop at
 * the first wrong value. A failure of either kind returns no options and leaves the reason in
 * error.
 */
#include "standin_options.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr int kMaxRegions = 32;
constexpr double kMaxMarketSpeed = 10000;

// Reads a whole number into out, or leaves out at its default when the flag is absent, which
// counts as success. The range is checked on the 64-bit value before the cast to Number, so high
// must fit Number: an int field can't take a limit past 2147483647.
template <typename Number>
bool readCount(const QCommandLineParser &parser, const QString &name, qint64 low, qint64 high, Number &out,
               QString &error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const qint64 value = parser.value(name).toLongLong(&ok);
    // The limits themselves pass: with 100 to 600000, 100 is taken and 99 is refused.
    if (!ok || value < low || value > high) {
        error = u"--"_s + name + u" must be a whole number from "_s + QString::number(low) + u" to "_s
            + QString::number(high);
        return false;
    }
    out = Number(value);
    return true;
}

// Same contract as readCount. The text is read as an int so that 65536 is seen as too large
// instead of wrapping to 0 in the quint16.
bool readPort(const QCommandLineParser &parser, const QString &name, quint16 &out, QString &error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0 || value > 65535) {
        error = u"--"_s + name + u" must be a port number from 0 to 65535"_s;
        return false;
    }
    out = quint16(value);
    return true;
}

// A flag that is present wins even when its value is empty; the variable is looked at just when
// the flag is missing, and an unset variable gives an empty string.
QString fromFlagOrEnv(const QCommandLineParser &parser, const QString &flag, const char *env)
{
    return parser.isSet(flag) ? parser.value(flag) : qEnvironmentVariable(env);
}
} // namespace

std::optional<StandinOptions> parseStandinOptions(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Stand-in backend and exchange for Vantorel on 127.0.0.1"_s);
    parser.addHelpOption();
    const QStringList portNames{u"backend-port"_s, u"futures-port"_s, u"spot-port"_s, u"ws-port"_s,
                                u"web-port"_s, u"control-port"_s, u"region-base-port"_s};
    for (const QString &name : portNames)
        parser.addOption({name, u"Port of the listener (0: a free one)."_s, u"port"_s});
    parser.addOption({u"certs"_s, u"Folder with server.pem and server.key."_s, u"dir"_s});
    parser.addOption({u"data"_s, u"SQLite storage folder (created when missing)."_s, u"dir"_s});
    parser.addOption({u"regions"_s, u"Number of region servers."_s, u"count"_s});
    parser.addOption({u"demo-password"_s, u"Password of demo@vantorel.local."_s, u"password"_s});
    parser.addOption({u"admin-password"_s, u"Password of admin@vantorel.local."_s, u"password"_s});
    parser.addOption({u"staff-password"_s, u"Password of staff@vantorel.local (sub-administrator)."_s, u"password"_s});
    parser.addOption({u"registration-approval"_s, u"New accounts wait for an administrator's approval."_s});
    parser.addOption({u"market-seed"_s, u"Seed of the synthetic market."_s, u"number"_s});
    parser.addOption({u"market-time"_s, u"Epoch milliseconds at which the market's clock stands still."_s, u"ms"_s});
    parser.addOption({u"market-speed"_s,
                      u"How many times as fast the market's clock runs, from --market-time or from now (default 1)."_s,
                      u"factor"_s});
    parser.addOption({u"stream-ping-ms"_s, u"How often every stream connection is pinged (default 180000)."_s, u"ms"_s});
    parser.addOption({u"stream-queue-bytes"_s,
                      u"Unread output past which a stream client is dropped (default 1048576)."_s, u"bytes"_s});
    parser.addOption({u"stream-connections-per-client"_s,
                      u"Open stream connections one address may hold (default 100)."_s, u"count"_s});
    parser.addOption({u"idle-timeout-ms"_s, u"How long an idle HTTPS connection stays open (default 5000)."_s,
                      u"ms"_s});
    // parse() reports mistakes through its result, where process() would print them and end the
    // program. It takes the first argument for the program's name and skips it.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // The help text travels in error like the reason of a failure, so a caller gets no options in
    // both cases.
    if (parser.isSet(u"help"_s)) {
        error = parser.helpText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = u"unexpected argument "_s + parser.positionalArguments().constFirst();
        return std::nullopt;
    }

    StandinOptions options;
    if (!readPort(parser, u"backend-port"_s, options.backendPort, error)
        || !readPort(parser, u"futures-port"_s, options.futuresPort, error)
        || !readPort(parser, u"spot-port"_s, options.spotPort, error)
        || !readPort(parser, u"ws-port"_s, options.wsPort, error)
        || !readPort(parser, u"web-port"_s, options.webPort, error)
        || !readPort(parser, u"control-port"_s, options.controlPort, error)
        || !readPort(parser, u"region-base-port"_s, options.regionBasePort, error))
        return std::nullopt;
    if (parser.isSet(u"regions"_s)) {
        bool ok = false;
        options.regions = parser.value(u"regions"_s).toInt(&ok);
        if (!ok || options.regions < 0 || options.regions > kMaxRegions) {
            error = u"--regions must be a number from 0 to "_s + QString::number(kMaxRegions);
            return std::nullopt;
        }
    }
    // The regions take consecutive ports from the base, so the last one is base + count - 1: base
    // 65534 with 2 regions ends at 65535 and passes, with 3 it is refused. Base 0 skips the check
    // because each region then gets a free port.
    if (options.regionBasePort != 0 && options.regionBasePort + options.regions - 1 > 65535) {
        error = u"--region-base-port leaves no room for every region"_s;
        return std::nullopt;
    }
    options.certDir = parser.isSet(u"certs"_s) ? parser.value(u"certs"_s) : qEnvironmentVariable("VANTOREL_CERT_DIR");
    options.dataDir = parser.value(u"data"_s);
    options.demoPassword = fromFlagOrEnv(parser, u"demo-password"_s, "VANTOREL_DEMO_PASSWORD");
    options.adminPassword = fromFlagOrEnv(parser, u"admin-password"_s, "VANTOREL_ADMIN_PASSWORD");
    options.staffPassword = fromFlagOrEnv(parser, u"staff-password"_s, "VANTOREL_STAFF_PASSWORD");
    options.registrationApproval = parser.isSet(u"registration-approval"_s);
    if (parser.isSet(u"market-seed"_s)) {
        bool ok = false;
        options.marketSeed = parser.value(u"market-seed"_s).toULongLong(&ok);
        if (!ok) {
            error = u"--market-seed must be a whole number"_s;
            return std::nullopt;
        }
    }
    if (parser.isSet(u"market-time"_s)) {
        bool ok = false;
        options.marketTimeMs = parser.value(u"market-time"_s).toLongLong(&ok);
        // The optional is filled before the check, so it can be dereferenced even when ok is
        // false; on failure the whole options object is dropped.
        if (!ok || *options.marketTimeMs < 0) {
            error = u"--market-time must be epoch milliseconds"_s;
            return std::nullopt;
        }
    }
    if (parser.isSet(u"market-speed"_s)) {
        bool ok = false;
        options.marketSpeed = parser.value(u"market-speed"_s).toDouble(&ok);
        if (!ok || !(*options.marketSpeed > 0) || *options.marketSpeed > kMaxMarketSpeed) {
            error = u"--market-speed must be a number above 0 and at most "_s + QString::number(kMaxMarketSpeed);
            return std::nullopt;
        }
    }
    // The ping interval may span 10 ms to one day and the queue 1 KiB to 1 GiB; the chain stops at
    // the first flag out of range, whose message is then in error.
    if (!readCount(parser, u"stream-ping-ms"_s, 10, 86400000, options.streamPingMs, error)
        || !readCount(parser, u"stream-queue-bytes"_s, 1024, qint64(1) << 30, options.streamQueueBytes, error)
        || !readCount(parser, u"stream-connections-per-client"_s, 1, 10000, options.streamConnectionsPerClient, error)
        || !readCount(parser, u"idle-timeout-ms"_s, 100, 600000, options.idleTimeoutMs, error))
        return std::nullopt;
    return options;
}

} // namespace vantorel::standin
