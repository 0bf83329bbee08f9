/*
 * Checks a build's settings: that its ".env" text names no secret and that its server address is
 * usable. configurationKeys reads the names that assertNoSecretKeys checks, and validateBaseUrl
 * judges the address for assertServerConfigured. The functions that find problems return them as
 * values, and the two assert functions turn them into a ConfigurationFailure.
 */
#include "foundation/build_configuration.h"

#include <algorithm>

#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace vantorel {

// m_utf8 is made from m_text, not from the moved-out parameter, and so needs m_text declared
// first. It is stored because what() returns a pointer into it.
ConfigurationFailure::ConfigurationFailure(QString text)
    : m_text(std::move(text))
    , m_utf8(m_text.toUtf8())
{
}

QStringList configurationKeys(const QString &envText)
{
    QStringList keys;
    const QStringList lines = envText.split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"export "_s))
            line = line.mid(7).trimmed();
        // A line without "=" counts as a key as a whole; "export API_URL = x" gives "API_URL".
        const qsizetype eq = line.indexOf(u'=');
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

QStringList secretConfigurationKeys(const QStringList &keys)
{
    static const QStringList secretWords{u"PASSWORD"_s, u"SECRET"_s, u"TOKEN"_s, u"WEBHOOK"_s, u"SMTP"_s,
                                         u"MYSQL"_s,    u"JWT"_s,    u"TOTP"_s,  u"TELEGRAM"_s, u"API_KEY"_s};
    QStringList found;
    for (const QString &key : keys) {
        const QString upper = key.toUpper();
        // Matches anywhere in the name and in either case, so "db_password" is found, and so is
        // "TOKENIZER_URL".
        const bool secret = std::any_of(secretWords.begin(), secretWords.end(),
                                        [&](const QString &word) { return upper.contains(word); });
        if (secret && !found.contains(key))
            found.append(key);
    }
    // Plain code-unit order: capitals sort before lower case.
    std::sort(found.begin(), found.end());
    return found;
}

void assertNoSecretKeys(const QStringList &keys)
{
    const QStringList secrets = secretConfigurationKeys(keys);
    if (!secrets.isEmpty())
        throw ConfigurationFailure(u"Frontend configuration must not contain secrets: "_s + secrets.join(u", "_s));
}

QString packagedConfigurationText()
{
    QFile file(u":/config/.env"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

std::optional<QString> validateBaseUrl(const QString &value, bool allowLocalServer)
{
    const QString quoted = u"BASE_URL \""_s + value + u'"';
    // A value with no scheme, such as "example.com", parses as a relative path with an empty host
    // and is refused below.
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return quoted + u" is not a valid server address"_s;
    const QString host = url.host().toLower();
    const bool onThisDevice = host == u"localhost"_s || host == u"0.0.0.0"_s || host == u"::1"_s
                              || host == u"10.0.2.2"_s || host.startsWith(u"127."_s) || host.endsWith(u".localhost"_s);
    // Tested before the scheme, so that a plain http localhost address in a release build is
    // reported as pointing at this device, not as lacking HTTPS. allowLocalServer loosens nothing
    // for other hosts: they still need https.
    if (onThisDevice) {
        // Only a local-server build talks to the stand-in on this device, over either scheme.
        if (allowLocalServer && (url.scheme() == u"https"_s || url.scheme() == u"http"_s))
            return std::nullopt;
        return quoted + u" points at this device"_s;
    }
    if (url.scheme() != u"https"_s)
        return quoted + u" is not an HTTPS address"_s;
    return std::nullopt;
}

void assertServerConfigured(const QString &baseUrl, bool allowLocalServer)
{
    if (const auto problem = validateBaseUrl(baseUrl, allowLocalServer)) {
        throw ConfigurationFailure(*problem
                                   + u". Build releases with -DVANTOREL_BASE_URL=https://<server> set to the HTTPS "
                                     u"address of the server."_s);
    }
}

} // namespace vantorel
