/*
 * Declares a wrapping row layout whose height depends on its width: Qt asks heightForWidth for the
 * height and later calls setGeometry, and both go through the private arrange().
 */
#pragma once

#include <QLayout>
#include <QList>

namespace vantorel {

// Lays its items out from the start edge in rows that wrap at the available width.
class StartFlowLayout final : public QLayout
{
public:
    explicit StartFlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 6, int verticalSpacing = 6);
    ~StartFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    // QList::value gives null for an index out of range, which is how code walking a QLayout
    // learns that it has reached the end.
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
};

} // namespace vantorel
