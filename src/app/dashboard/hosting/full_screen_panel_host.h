#pragma once

#include <functional>

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vantorel {

class BusyIndicator;
class FramedPanelCard;
class PanelIconButton;

// One panel alone on a page of its own, with its own Refresh and the way back. Wider than high it
// has no title bar: small round buttons float over the card. Escape leaves.
class FullScreenPanelHost final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FullScreenPanelHost)
public:
    // Makes the panel for a reload counter; the host is passed so a hand-off can close it first.
    using Builder = std::function<QWidget *(int reloadCounter, FullScreenPanelHost *host)>;

    FullScreenPanelHost(QString title, int reloadCounter, Builder builder, QWidget *parent = nullptr);

    int reloadCounter() const { return m_reloadCounter; }
    bool refreshing() const { return m_refreshing; }
    bool landscape() const { return m_landscape; }
    QWidget *panel() const { return m_panel; }

    QCoro::Task<> refreshFullScreenPanel();
    void exitFullScreen();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();
    void placeFloatingButtons();

    const QString m_title;
    int m_reloadCounter;
    Builder m_builder;
    bool m_refreshing = false;
    bool m_landscape = false;
    QWidget *m_titleBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    PanelIconButton *m_barRefresh = nullptr;
    BusyIndicator *m_barSpinner = nullptr;
    PanelIconButton *m_barExit = nullptr;
    QWidget *m_cardBox = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QPointer<QWidget> m_panel;
    int m_builtFor = -1;
    QWidget *m_floatLeft = nullptr;
    PanelIconButton *m_floatBack = nullptr;
    PanelIconButton *m_floatRefresh = nullptr;
    BusyIndicator *m_floatSpinner = nullptr;
    PanelIconButton *m_floatExit = nullptr;
};

} // namespace vantorel
