#pragma once

#include <QList>
#include <QWidget>

#include "panels/scanner/intelligence/legend/intelligence_legend.h"

namespace vantorel {

// One legend entry: its swatch, a small gap and the label.
class LegendEntryItem final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LegendEntryItem)
public:
    explicit LegendEntryItem(LegendEntry entry, QWidget *parent = nullptr);

    const LegendEntry &entry() const { return m_entry; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF swatchSize() const;
    int gap() const;
    void paintSwatch(QPainter &painter, const QRectF &box) const;

    LegendEntry m_entry;
};

// A view's legend: its entries from the start, wrapped onto as many lines as the width needs,
// 12 apart and 4 between lines.
class IntelligenceLegendRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntelligenceLegendRow)
public:
    explicit IntelligenceLegendRow(const QList<LegendEntry> &entries, QWidget *parent = nullptr);

    QList<LegendEntryItem *> items() const { return m_items; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int arrange(int width, bool apply) const;

    QList<LegendEntryItem *> m_items;
    int m_height = 0;
};

} // namespace vantorel
