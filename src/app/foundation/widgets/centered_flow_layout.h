#pragma once

#include <QLayout>
#include <QList>

namespace vantorel {

// Lays its items out in rows that wrap at the available width; every row is centred, or starts
// at the left edge when told.
class CenteredFlowLayout final : public QLayout
{
public:
    explicit CenteredFlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 4, int verticalSpacing = 0);
    ~CenteredFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    void setRowsCentred(bool centred) { m_centred = centred; }

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
    bool m_centred = true;
};

} // namespace vantorel
