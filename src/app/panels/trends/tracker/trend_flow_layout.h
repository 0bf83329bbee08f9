/*
 * Lays out items in wrapped lines, so the height needed depends on the width offered and is found
 * by a trial arrangement.
 */
#pragma once

#include <QLayout>
#include <QList>

namespace vantorel {

// Items left to right, wrapping at the available width, each line's items centred vertically.
class TrendFlowLayout final : public QLayout
{
public:
    TrendFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent = nullptr);
    ~TrendFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    // An index out of range gives null, not an assertion; Qt's layout code stops walking the items
    // on that null.
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // The rectangle's height of 0 is a placeholder: only the width is known here.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
};

} // namespace vantorel
