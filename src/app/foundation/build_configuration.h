#pragma once

#include <exception>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantorel {

// A build that must not start: its text says why.
class ConfigurationFailure final : public std::exception
{
public:
    explicit ConfigurationFailure(QString text);
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// The keys of ".env" lines ("KEY=value"); blank lines and "#" comments are skipped.
QStringList configurationKeys(const QString &envText);
// The keys that name a secret, in ascending text order.
QStringList secretConfigurationKeys(const QStringList &keys);
// Raises ConfigurationFailure "Frontend configuration must not contain secrets: " + the keys.
void assertNoSecretKeys(const QStringList &keys);
// The ".env" packaged with this build, or an empty text when there is none.
QString packagedConfigurationText();

// What is wrong with a BASE_URL value, or none when it is usable. A local-server build also
// accepts a server on this device.
std::optional<QString> validateBaseUrl(const QString &value, bool allowLocalServer = false);
// Raises ConfigurationFailure with the problem and a hint for the builder.
void assertServerConfigured(const QString &baseUrl, bool allowLocalServer);

} // namespace vantorel
