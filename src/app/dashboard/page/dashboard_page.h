#pragma once

#include <optional>

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "dashboard/page/dashboard_page_host.h"

namespace vantorel {

class AnnouncementStrip;
class CompactSectionHeader;
class DashboardBottomBar;
class DashboardHeader;
class DashboardPageState;
class DashboardScrollArea;
class KeyedSlot;
class NavigationRail;
class SectionWorkspace;
struct AppServices;

// The signed-in main page: header, announcement strip, the side rail (700 px and wider) or the
// bottom bar with a compact section header, and the scrolling section content. It draws its
// DashboardPageState on every change; parts whose key did not change are kept. Its identity
// names the preference-sync revision it was built for: a new identity is a new page that reads
// all its preferences again.
class DashboardPage final : public QWidget, private DashboardPageHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPage)
public:
    static constexpr int kWideLayoutWidth = 700;

    DashboardPage(AppServices &services, QString identity, bool showFirstLoginTips,
                  std::optional<QString> supportEmail, QWidget *parent = nullptr);
    ~DashboardPage() override;

    const QString &identity() const { return m_identity; }
    bool showFirstLoginTips() const { return m_showFirstLoginTips; }
    DashboardPageState &state() const { return *m_state; }

    // Draws the present state; called on every change of it.
    void render();
    // How many times the section content was made anew (a measure for tests and benchmarks).
    int contentBuilds() const { return m_contentBuilds; }
    // The open section's content, none on the Me page or an inline detail page.
    SectionWorkspace *workspace() const;
    // The height the content area gives a section's panel.
    int availablePanelHeight() const;
    // The header's search: the sections the user sees, the settings pages and the user's coins.
    void openAppSearch();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // DashboardPageHost
    int windowWidth() const override;
    void showMessage(const QString &text) override;
    void showCoinPrompt(const QString &text, const QString &actionLabel, std::function<void()> action) override;
    void hideCurrentMessage() override;
    QCoro::Task<> showMyCoins() override;
    void showFirstLoginDialog(bool agreementRequired) override;
    void showSignIn() override;
    bool pageScrollAttached() const override;
    void jumpPageToTop() override;

    QCoro::Task<> openFirstLoginDialog(bool agreementRequired);
    QCoro::Task<> openSettings();
    QCoro::Task<> openDashboardWidgets();
    void openContactUs();
    void renderNavigation(bool narrow);
    void renderContent(bool narrow);
    void refreshChartRegistration();
    QWidget *navigatorScreen() const;
    QWidget *buildContent();
    QWidget *buildMePage();
    int contentMargin() const;

    AppServices &m_services;
    const QString m_identity;
    const bool m_showFirstLoginTips;
    const std::optional<QString> m_supportEmail;
    DashboardPageState *m_state = nullptr;
    DashboardHeader *m_header = nullptr;
    AnnouncementStrip *m_strip = nullptr;
    NavigationRail *m_rail = nullptr;
    QWidget *m_railDivider = nullptr;
    CompactSectionHeader *m_compactHeader = nullptr;
    DashboardScrollArea *m_scroll = nullptr;
    KeyedSlot *m_content = nullptr;
    DashboardBottomBar *m_bottomBar = nullptr;
    QPointer<SectionWorkspace> m_workspace;
    int m_contentBuilds = 0;
    // The height the panels were last given; the viewport settles after a layout switch.
    int m_givenHeight = -1;
    bool m_started = false;
};

} // namespace vantorel
