#pragma once

#include <functional>

#include <QWidget>

class QLabel;

namespace vantorel {

class PanelGuideButton;
class PanelIconButton;

// The header of the Do Vuvov dashboard card: the title, "How to read", "Open full screen" (only
// with an action for it) and Refresh, which a small spinner replaces while a full load runs.
class ChartCardHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartCardHeader)
public:
    ChartCardHeader(std::function<void()> onOpenFullScreen, std::function<void()> onRefresh, QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool showsSpinner() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_title = nullptr;
    PanelGuideButton *m_guide = nullptr;
    PanelIconButton *m_fullScreen = nullptr;
    PanelIconButton *m_refresh = nullptr;
    QWidget *m_spinner = nullptr;
};

// The elevated, rounded card the chart sits in under that header.
class ChartCardFrame final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartCardFrame)
public:
    static constexpr int kInset = 3;

    explicit ChartCardFrame(QWidget *parent = nullptr);

    // Takes the content over; its corners are cut to the card's.
    void setContent(QWidget *content);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content = nullptr;
};

} // namespace vantorel
