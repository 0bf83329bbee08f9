#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace vantorel {

class PreferencesStore;
class SecureStore;

// What this program and device report about themselves. Empty values are left out of the context.
struct DeviceFacts
{
    QString platform;
    QString deviceType;
    QString appVersion;
    QString appBuild;
    QString osName;
    QString osVersion;
    QString deviceModel;

    // The running program: "linux" (or the macOS values in a macOS build), "desktop", the build's
    // version, the system's name and release from QSysInfo and the hardware model when known.
    static DeviceFacts ofThisDevice();
};

// The `device_context` object sent with the requests that create a session, and the installation
// identifier it carries. The identifier lives in the secure store and falls back to the
// preferences when the secure store cannot be written; it is read again on every call.
class DeviceContext final
{
public:
    static const QString kInstallationIdKey; // "registration_installation_id_v1"

    DeviceContext(SecureStore &secure, PreferencesStore &preferences, DeviceFacts facts = DeviceFacts::ofThisDevice());

    // installation_id, platform, device_type, app_version, app_build, os_name, os_version,
    // device_model; entries without a value are left out. A failure of the preferences store
    // propagates.
    QCoro::Task<QJsonObject> build() const;
    // Adds os_name, os_version and device_model when they are known.
    void addOsDetails(QJsonObject &object) const;
    QCoro::Task<QString> installationId() const;

    // 32 to 128 characters of A-Z, a-z, 0-9, "_" and "-".
    static bool isValidInstallationId(const std::optional<QString> &value);
    // 32 random bytes as base64url without padding (43 characters).
    static QString newInstallationId();

    // The process-wide context that the sign-in requests send. Start-up installs one over the
    // keychain; without one, a context over the keychain and the shared preferences is used.
    // Tests install one over a MemorySecureStore. The installed object must outlive its use.
    static void install(const DeviceContext *context);
    static const DeviceContext &current();

private:
    SecureStore &m_secure;
    PreferencesStore &m_preferences;
    DeviceFacts m_facts;
};

// The current context's object, built anew.
QCoro::Task<QJsonObject> buildDeviceContext();

} // namespace vantorel
