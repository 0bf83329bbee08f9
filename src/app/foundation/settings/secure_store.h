#pragma once

#include <exception>
#include <optional>

#include <QCoroTask>
#include <QHash>
#include <QString>

namespace vantorel {

class SecureStoreError final : public std::exception
{
public:
    explicit SecureStoreError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Secrets of this device (the remembered session, the installation id). Every operation raises
// SecureStoreError when the store refuses; callers take their failure paths.
class SecureStore
{
public:
    virtual ~SecureStore() = default;
    // none when there is no entry under the key
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// The system keychain through qtkeychain (Secret Service on Linux).
class KeychainSecureStore final : public SecureStore
{
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("vantorel"));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};

// An in-memory store for tests, with switches that make the next operations fail.
class MemorySecureStore final : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    QHash<QString, QString> entries;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    int readCount = 0;
    int writeCount = 0;
};

} // namespace vantorel
