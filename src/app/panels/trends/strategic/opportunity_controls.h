#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include "panels/trends/strategic/strategic_icons.h"

class QHBoxLayout;
class QToolButton;

namespace vantorel {

class CollapsibleControls;
class LegendToggleButton;
class PanelGuideButton;
class StrategicOpportunityController;

// One summary chip: its icon, the count large and the label small.
class SummaryChip final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SummaryChip)
public:
    SummaryChip(const QString &value, StrategicIcon icon, QWidget *parent = nullptr);
    void setModel(const QString &label, int count, const QColor &color, bool selected);
    int count() const { return m_count; }
    QString label() const { return m_label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {72, 78}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StrategicIcon m_icon;
    QString m_label;
    int m_count = 0;
    QColor m_color;
};

// The controls above the cards: the summary chips, the category tabs (with the guide and legend
// buttons where the host shows none) and the "Filter and sort" bar. Each change goes to the
// controller; the controls keep nothing of their own.
class OpportunityControls final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpportunityControls)
public:
    explicit OpportunityControls(StrategicOpportunityController &controller, QWidget *parent = nullptr);

    void render();
    CollapsibleControls *filterBar() const { return m_filters; }
    SummaryChip *chip(const QString &value) const;
    QToolButton *tab(int index) const;
    PanelGuideButton *guideButton() const { return m_guide; }
    LegendToggleButton *legendButton() const { return m_legend; }
    QString summaryLine() const;

private:
    QWidget *buildInline() const;

    StrategicOpportunityController &m_controller;
    QList<SummaryChip *> m_chips;
    QList<QToolButton *> m_tabs;
    QWidget *m_tabRow;
    QHBoxLayout *m_tabLayout;
    PanelGuideButton *m_guide = nullptr;
    LegendToggleButton *m_legend = nullptr;
    CollapsibleControls *m_filters;
    QString m_filterKey;
};

} // namespace vantorel
