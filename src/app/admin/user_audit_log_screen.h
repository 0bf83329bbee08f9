#pragma once

#include <memory>

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vantorel {

// The rows of audit entries with thin dividers between them, each keyed keyPrefix + its index;
// entries that are no object take no row. The audit trail's rows begin with the entry's user.
QWidget *auditEntryRows(const QJsonArray &entries, const QList<QStringList> &detailsKeyOrder, bool withEmail,
                        const QString &keyPrefix);

struct AppServices;
class UserAuditLogController;

// One user's audit log, 50 entries a page, newest first as the backend sends them. Rendered from
// its controller's state.
class UserAuditLogScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserAuditLogScreen)
public:
    UserAuditLogScreen(AppServices &services, qint64 userId, const QString &email, QWidget *parent = nullptr);
    ~UserAuditLogScreen() override;

    UserAuditLogController &controller() const;

private:
    void build(const QString &email);
    void retranslate();
    void render();
    void renderRows();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
