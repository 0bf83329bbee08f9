#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "foundation/net/api_client.h"
#include "foundation/values/external_link_opener.h"
#include "settings/app_rating_store.h"

class QComboBox;
class QVBoxLayout;

namespace vantorel {

class ScreenFrame;
class SettingsHubRow;
class UpdateChecker;
struct AppServices;

// An entry that a screen opening the hub adds to it (the dashboard's own settings).
struct SettingsEntry
{
    QString key;
    std::function<QString()> label;
    std::function<void()> open;
};

// The settings hub: the personal preferences, the shortcuts to the account and administration
// screens the roles allow, the website, sharing, the update check and Logout. It follows the
// session at once and switches its layout at 700 pixels.
class SettingsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsScreen)
public:
    static constexpr int kWideWidth = 700;

    explicit SettingsScreen(AppServices &services, QList<SettingsEntry> extra = {}, QWidget *parent = nullptr);
    ~SettingsScreen() override;

    // Test seams: the release check, the browser and the store review page.
    void setUpdateChecker(std::unique_ptr<UpdateChecker> checker);
    void setLinkOpener(ExternalLinkOpener opener);
    void setReviewLauncher(StoreReviewLauncher launcher);

    bool isWide() const { return m_wide; }
    bool isChecking() const { return m_checking; }
    bool isOpeningStore() const { return m_openingStore; }
    const QString &versionText() const { return m_versionText; }
    // The session's support address, else the built-in one.
    QString supportEmail() const;

    // Makes every row from the session, the width and the busy flags.
    void rebuild();

    QCoro::Task<> chooseLanguage(QString tag);
    QCoro::Task<> checkForUpdatesNow();
    QCoro::Task<> openStoreReview();
    QCoro::Task<> signOutFromSettings();
    void copySupportEmail();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadVersion();
    SettingsHubRow *addRow(const QString &key, const QString &title, QVBoxLayout *column);
    SettingsHubRow *addScreenRow(const QString &key, const QString &title, QVBoxLayout *column,
                                 std::function<void()> open);
    QComboBox *addPicker(const QString &key, const QString &title, QVBoxLayout *column);
    void addPreferenceRows(QVBoxLayout *column);
    void addRoleRows(QVBoxLayout *column);
    void addAccountRows(QVBoxLayout *column);
    void addOutsideRows(QVBoxLayout *column);
    void addDivider(QVBoxLayout *column);
    void renderBusy();

    AppServices &m_services;
    QList<SettingsEntry> m_extra;
    ApiClient m_api;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    ExternalLinkOpener m_linkOpener;
    StoreReviewLauncher m_reviewLauncher;
    ScreenFrame *m_frame = nullptr;
    QWidget *m_list = nullptr;
    QPointer<SettingsHubRow> m_checkRow;
    QPointer<SettingsHubRow> m_rateRow;
    QString m_versionText;
    bool m_wide = false;
    bool m_checking = false;
    bool m_openingStore = false;
};

} // namespace vantorel
