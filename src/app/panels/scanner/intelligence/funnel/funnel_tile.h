#pragma once

#include <functional>

#include <QColor>
#include <QStringList>
#include <QWidget>

#include "panels/scanner/intelligence/funnel/funnel_icons.h"

class QVariantAnimation;

namespace vantorel {

// What one funnel tile shows, from the top: icon, title, an optional bold headline in the
// tile's colour, then the items wrapped as plain texts or as chips.
struct FunnelTileContent
{
    QString key;
    QColor color;
    FunnelIcon icon = FunnelIcon::Eye;
    QString title;
    QString headline;
    QStringList items;
    bool chips = false;
};

// A painted funnel card; with a tap action it takes the keyboard and answers with an ink ripple.
class FunnelTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FunnelTile)
public:
    explicit FunnelTile(FunnelTileContent content, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    const FunnelTileContent &content() const { return m_content; }
    void setContent(FunnelTileContent content);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ripple(QPointF from);
    double paintItems(QPainter &painter, double top);

    FunnelTileContent m_content;
    std::function<void()> m_onTap;
    QVariantAnimation *m_ripple = nullptr;
    QPointF m_rippleFrom;
    bool m_pressed = false;
};

} // namespace vantorel
