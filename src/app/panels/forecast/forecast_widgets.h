#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

class QLabel;

namespace vantorel {

// A forecast notice: a tinted box with an information or warning sign and the text wrapped
// beside it.
class ForecastNotice final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastNotice)
public:
    ForecastNotice(const QString &text, bool warning, QWidget *parent = nullptr);
    QString text() const;
    bool warning() const { return m_warning; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor tone() const;
    bool m_warning;
    QLabel *m_text;
};

// Lays its items out left to right and wraps them at the width.
class ForecastFlowLayout final : public QLayout
{
public:
    ForecastFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent = nullptr);
    ~ForecastFlowLayout() override;
    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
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
