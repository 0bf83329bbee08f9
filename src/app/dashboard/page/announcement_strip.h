#pragma once

#include <QFrame>

class QToolButton;

namespace vantorel {

class KeyedSlot;

// The band under the header that holds the announcement ticker, with its show/hide toggle on
// wide windows. On narrow windows it is there only while the header's toggle shows it.
class AnnouncementStrip final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnnouncementStrip)
public:
    struct Model
    {
        bool narrow = false;
        bool shown = true;
        bool operator==(const Model &) const = default;
    };

    explicit AnnouncementStrip(QWidget *parent = nullptr);
    void setModel(const Model &model);
    // The place of the ticker; empty until the ticker lands.
    KeyedSlot *tickerSlot() const { return m_ticker; }

Q_SIGNALS:
    void toggleClicked();
    // Recent Alerts, until the Home section's cards open it.
    void recentAlertsClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void apply();

    Model m_model;
    bool m_applied = false;
    KeyedSlot *m_ticker = nullptr;
    QToolButton *m_toggle = nullptr;
    QToolButton *m_recent = nullptr;
};

} // namespace vantorel
