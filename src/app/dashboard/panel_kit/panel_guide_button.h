#pragma once

#include <optional>

#include <QWidget>

namespace vantorel {

class PanelIconButton;

// The "How to read" button of a panel header ("widget-guide:" + id). It takes no space when no
// guide exists for the id; a press opens the guide at the current tab.
class PanelGuideButton final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelGuideButton)
public:
    PanelGuideButton(QString guideId, QString panelTitle, std::optional<QString> currentTab = std::nullopt,
                     QWidget *parent = nullptr);

    void setPanelTitle(const QString &title) { m_panelTitle = title; }
    void setCurrentTab(std::optional<QString> tab) { m_currentTab = std::move(tab); }
    const std::optional<QString> &currentTab() const { return m_currentTab; }
    // Looks the guide up again in the current language.
    void retranslate();
    PanelIconButton *button() const { return m_button; }

private:
    void open();

    const QString m_guideId;
    QString m_panelTitle;
    std::optional<QString> m_currentTab;
    PanelIconButton *m_button = nullptr;
};

} // namespace vantorel
