#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/scanner/intelligence/summary/leaderboard_view.h"

class QStackedWidget;
class QVBoxLayout;

namespace vantorel {

class BreakoutFeedPanel;
class KeyedSlot;
class ScannerIntelligenceState;

// The body under the panel's legend: the current view's content, or while its answer is still
// on the way a progress ring, or the building notice. Once Breakout Lifecycle has been opened
// the body becomes a stack that keeps that view built beside the others.
class IntelligenceViewBody final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntelligenceViewBody)
public:
    IntelligenceViewBody(ScannerIntelligenceState &state, PanelHostInputs host, QWidget *parent = nullptr);

    // Rebuilds what changed.
    void render();
    // Changes with the theme, the rising colour and the language: the content is made anew.
    void setStyleKey(const QString &key) { m_styleKey = key; }
    void setSummarySide(const QString &side) { m_summarySide = side; }
    const QString &summarySide() const { return m_summarySide; }
    // Scanner Confluence's direction choice: not saved, kept while the panel lives.
    const QString &confluenceDirection() const { return m_confluenceDirection; }
    QWidget *viewContent() const;
    QStackedWidget *stack() const { return m_stack; }
    // The Breakout Lifecycle view, once it has been opened.
    BreakoutFeedPanel *lifecycleView() const { return m_lifecycle; }

private:
    QWidget *makeContent(const QString &kind);
    LeaderboardViewInputs summaryInputs();
    void openStack();

    ScannerIntelligenceState &m_state;
    PanelHostInputs m_host;
    QString m_summarySide = QStringLiteral("BULLISH");
    QString m_confluenceDirection = QStringLiteral("ALL");
    QVBoxLayout *m_layout;
    KeyedSlot *m_view;
    QStackedWidget *m_stack = nullptr;
    BreakoutFeedPanel *m_lifecycle = nullptr;
    QString m_styleKey;
    QString m_summaryKey;
};

} // namespace vantorel
