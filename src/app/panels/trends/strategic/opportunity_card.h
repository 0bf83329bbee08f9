#pragma once

#include <functional>

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include "panels/trends/strategic/strategy_signal_rules.h"

class QLabel;
class QVBoxLayout;
class QVariantAnimation;

namespace vantorel {

class ConfirmationPipelineView;
class OpportunityDirectionBadge;
class StrengthRing;

// One visible signal of Strategic Opportunity Insights. It keeps no state of its own: the panel
// hands it the signal, its category and whether its key is expanded. A tap or Enter outside the
// symbol link and the chart button asks the panel to toggle its key.
class OpportunityCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpportunityCard)
public:
    static constexpr int kExpandMs = 180;

    struct Actions
    {
        std::function<void(const QString &key)> toggle;
        std::function<void(const QString &displaySymbol)> openSymbol;
    };

    explicit OpportunityCard(Actions actions, QWidget *parent = nullptr);

    // Animates the evidence in or out when only the expanded flag changed on a shown card.
    void setSignal(const StrategySignal &signal, StrategySignalCategory category, bool expanded);
    QString key() const { return m_key; }
    bool isExpanded() const { return m_expanded; }
    QWidget *evidence() const { return m_evidence; }
    QLabel *symbolLink() const { return m_link; }
    StrengthRing *ring() const { return m_ring; }
    ConfirmationPipelineView *pipeline() const { return m_pipeline; }
    QVariantAnimation *animation() const { return m_animation; }
    // Shows the evidence at a share (0..1) of its full height, as one frame of the animation does.
    void setRevealed(double share);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void rebuildContent();
    void rebuildEvidence();
    void applyExpanded(bool animate);
    int evidenceHeight() const;

    Actions m_actions;
    StrategySignal m_signal;
    StrategySignalCategory m_category = StrategySignalCategory::upcoming;
    bool m_expanded = false;
    bool m_built = false;
    QString m_key;
    QColor m_color;

    OpportunityDirectionBadge *m_badge;
    QWidget *m_title;
    QWidget *m_meta;
    StrengthRing *m_ring;
    QLabel *m_expandMark;
    QLabel *m_caption;
    ConfirmationPipelineView *m_pipeline;
    QWidget *m_clip;
    QVBoxLayout *m_clipLayout;
    QPointer<QWidget> m_evidence;
    QLabel *m_link = nullptr;
    QVariantAnimation *m_animation;
};

} // namespace vantorel
