/*
 * Builds the JSON object that describes this program and device. The facts are fixed when a
 * context is constructed, while the installation identifier is looked up on each build: secure
 * store first, then preferences, and a new one is made and saved when neither holds a valid value.
 * One process-wide pointer selects the context that buildDeviceContext() uses, with a lazily made
 * default behind it.
 */
#include "account/device_context.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include "build_config.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"

#ifdef Q_OS_MACOS
#include <sys/sysctl.h>
#endif

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Not owned; null makes current() use its fallback.
const DeviceContext *g_installed = nullptr;

QString hardwareModel()
{
#ifdef Q_OS_MACOS
    char model[256] = {};
    // One byte is held back so that the zero-filled buffer stays terminated.
    size_t size = sizeof(model) - 1;
    if (sysctlbyname("hw.model", model, &size, nullptr, 0) == 0)
        return QString::fromUtf8(model).trimmed();
    return {};
#else
    // The firmware's product name; single-board machines name themselves in the device tree.
    for (const QString &path : {u"/sys/devices/virtual/dmi/id/product_name"_s, u"/sys/firmware/devicetree/base/model"_s}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Device tree strings end in a NUL, which trimmed() does not strip, so it is removed
        // first. A blank file moves the search on to the next path.
        const QString model = QString::fromUtf8(file.read(256)).remove(QChar(0)).trimmed();
        if (!model.isEmpty())
            return model;
    }
    return {};
#endif
}

void insertIfSet(QJsonObject &object, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        object.insert(key, value);
}
} // namespace

const QString DeviceContext::kInstallationIdKey = u"registration_installation_id_v1"_s;

DeviceFacts DeviceFacts::ofThisDevice()
{
    DeviceFacts facts;
#ifdef Q_OS_MACOS
    facts.platform = u"macOS"_s;
    facts.osName = u"macOS"_s;
#else
    facts.platform = u"linux"_s;
    const QString product = QSysInfo::productType();
    // The kernel type stands in when QSysInfo cannot name the system.
    facts.osName = product.isEmpty() || product == u"unknown"_s ? QSysInfo::kernelType() : product;
#endif
    facts.deviceType = u"desktop"_s;
    facts.appVersion = QString::fromUtf16(build::kVersion);
    facts.appBuild = QString::fromUtf16(build::kBuildNumber);
    const QString release = QSysInfo::productVersion();
    facts.osVersion = release == u"unknown"_s ? QSysInfo::kernelVersion() : release;
    facts.deviceModel = hardwareModel();
    return facts;
}

DeviceContext::DeviceContext(SecureStore &secure, PreferencesStore &preferences, DeviceFacts facts)
    : m_secure(secure)
    , m_preferences(preferences)
    , m_facts(std::move(facts))
{
}

QCoro::Task<QJsonObject> DeviceContext::build() const
{
    QJsonObject object;
    insertIfSet(object, u"installation_id"_s, co_await installationId());
    insertIfSet(object, u"platform"_s, m_facts.platform);
    insertIfSet(object, u"device_type"_s, m_facts.deviceType);
    insertIfSet(object, u"app_version"_s, m_facts.appVersion);
    insertIfSet(object, u"app_build"_s, m_facts.appBuild);
    addOsDetails(object);
    co_return object;
}

void DeviceContext::addOsDetails(QJsonObject &object) const
{
    insertIfSet(object, u"os_name"_s, m_facts.osName);
    insertIfSet(object, u"os_version"_s, m_facts.osVersion);
    insertIfSet(object, u"device_model"_s, m_facts.deviceModel);
}

bool DeviceContext::isValidInstallationId(const std::optional<QString> &value)
{
    // Anchored to the whole text: "$" alone would let a final line break through.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]+"_s));
    // A missing value is invalid. The 43 characters from newInstallationId() lie within 32 to 128,
    // so an identifier made here is accepted when it is read back.
    return value && value->size() >= 32 && value->size() <= 128 && shape.match(*value).hasMatch();
}

QString DeviceContext::newInstallationId()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<QString> DeviceContext::installationId() const
{
    std::optional<QString> stored;
    try {
        stored = co_await m_secure.read(kInstallationIdKey);
    } catch (const SecureStoreError &) {
        // A secure store that cannot be read counts as holding nothing, so the preferences are
        // tried next. Other exception types propagate.
        stored.reset();
    }
    if (!isValidInstallationId(stored))
        stored = m_preferences.getString(kInstallationIdKey);
    if (isValidInstallationId(stored))
        co_return *stored;

    const QString fresh = newInstallationId();
    bool kept = false;
    try {
        co_await m_secure.write(kInstallationIdKey, fresh);
        kept = true;
    } catch (const SecureStoreError &) {
        kept = false;
    }
    // The preferences receive the identifier only after a failed secure write. A later call
    // reaches it there as long as the secure store still yields no valid value.
    if (!kept)
        m_preferences.setString(kInstallationIdKey, fresh);
    co_return fresh;
}

void DeviceContext::install(const DeviceContext *context)
{
    g_installed = context;
}

const DeviceContext &DeviceContext::current()
{
    if (g_installed)
        return *g_installed;
    // Both statics are made on first use. The keychain comes first because the context keeps a
    // reference to it, and statics are destroyed in reverse order.
    static KeychainSecureStore keychain;
    static const DeviceContext fallback(keychain, PreferencesStore::shared());
    return fallback;
}

QCoro::Task<QJsonObject> buildDeviceContext()
{
    co_return co_await DeviceContext::current().build();
}

} // namespace vantorel
