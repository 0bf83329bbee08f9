#pragma once

#include <QColor>
#include <QFrame>
#include <QJsonObject>
#include <QList>

namespace vantorel {

// The header of a coin card, painted in one widget since the registry shows hundreds: the
// symbol in bold over a wrapping row of horizon chips. Enter and Space (or a click) toggle.
class ForecastRegistryCardHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryCardHeader)
public:
    struct Chip
    {
        QString text;
        QColor tone;
    };
    ForecastRegistryCardHeader(const QString &symbol, QList<Chip> chips, QWidget *parent = nullptr);

    const QList<Chip> &chips() const { return m_chips; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void toggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Lays the chips out for the width; returns the height used.
    int place(int width, QList<QRect> *rects) const;
    QFont chipFont() const;

    QString m_symbol;
    QList<Chip> m_chips;
};

// One coin of the registry: collapsed at first; its blocks are built on the first expand.
class ForecastRegistryCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryCard)
public:
    explicit ForecastRegistryCard(const QJsonObject &coin, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    ForecastRegistryCardHeader *header() const { return m_header; }

private:
    void buildContent();

    QJsonObject m_coin;
    ForecastRegistryCardHeader *m_header = nullptr;
    QWidget *m_content = nullptr;
    bool m_expanded = false;
};

// The horizon objects of a coin that have an integer `horizon_minutes`, in order.
QList<QJsonObject> registryHorizonsOf(const QJsonObject &coin);

} // namespace vantorel
