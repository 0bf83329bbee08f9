#pragma once

#include <memory>

#include <QJsonObject>
#include <QWidget>

class QToolButton;

namespace vantorel {

class AlertHostController;
class AlertSoundPlayer;
class AlertTickerStrip;
struct AppServices;
struct TickerEntry;

// The dashboard's alert ticker: a 38-pixel strip of the recent firings and announcements with a
// "Stop sound" button while an alert sound plays; nothing at all while there is nothing to list.
// It exists only while the dashboard shows its announcements.
class AlertHost final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertHost)
public:
    // With the process-wide alert service, activity tracker, player and the backend's reads.
    explicit AlertHost(AppServices &services, QWidget *parent = nullptr);
    // Tests hand in their own controller (taken over) and player.
    AlertHost(AppServices &services, AlertHostController *controller, AlertSoundPlayer &player,
              QWidget *parent = nullptr);
    ~AlertHost() override;

    AlertHostController &controller() const { return *m_controller; }
    AlertTickerStrip *strip() const { return m_strip; }
    QToolButton *stopButton() const { return m_stop; }
    // Runs what a tap on the strip's entry does.
    void activateEntry(int index);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void applyStop();
    void openAnnouncement(int index);
    QList<TickerEntry> buildEntries() const;

    AppServices &m_services;
    AlertSoundPlayer &m_player;
    AlertHostController *m_controller = nullptr;
    AlertTickerStrip *m_strip = nullptr;
    QToolButton *m_stop = nullptr;
};

// What a tap on a ticker link does for this announcement: pushes its page, or opens the section of
// a page not built yet. False for an item that is no link.
bool openAnnouncementLink(AppServices &services, const QJsonObject &item);

} // namespace vantorel
