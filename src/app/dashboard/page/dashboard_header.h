#pragma once

#include <QFrame>

class QHBoxLayout;
class QToolButton;

namespace vantorel {

// The page's header bar: the greeting, search, and by layout either the strip toggle (narrow) or
// Contact Us, Settings and Logout (wide).
class DashboardHeader final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardHeader)
public:
    struct Model
    {
        bool narrow = false;
        QString title;
        bool mobileAnnouncementsVisible = false;
        bool searchAvailable = false;
        bool operator==(const Model &) const = default;
    };

    explicit DashboardHeader(QWidget *parent = nullptr);
    void setModel(const Model &model);

Q_SIGNALS:
    void titleClicked();
    void searchClicked();
    void announcementsToggled();
    void contactUsClicked();
    void settingsClicked();
    void logoutClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void apply();
    QToolButton *iconButton(const QString &key);

    Model m_model;
    bool m_applied = false;
    QToolButton *m_title = nullptr;
    QToolButton *m_search = nullptr;
    QToolButton *m_announcements = nullptr;
    QToolButton *m_contactUs = nullptr;
    QToolButton *m_settings = nullptr;
    QToolButton *m_logout = nullptr;
};

} // namespace vantorel
