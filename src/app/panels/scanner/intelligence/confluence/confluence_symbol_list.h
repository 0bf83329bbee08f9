#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPixmap>

#include "chart/base/text_metrics_cache.h"
#include "panels/scanner/intelligence/confluence/confluence_card_painter.h"
#include "panels/scanner/intelligence/confluence/confluence_layout.h"

namespace vantorel {

class WindowSizeWatch;

// The symbol groups in one painted list that scrolls up and down: only the groups in view are
// painted, and a card's texts are fitted once, the first time it shows. Arrow keys move a focus
// card; Enter or a tap on a card hands it to onTap.
class ConfluenceSymbolList final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfluenceSymbolList)
public:
    explicit ConfluenceSymbolList(QWidget *parent = nullptr);
    ~ConfluenceSymbolList() override;

    // headers: the symbol shown above each group (every coin is listed).
    void setGroups(QList<ConfluenceGroup> groups, bool headers);
    void setOnTap(std::function<void(const ConfluenceCard &card)> onTap) { m_onTap = std::move(onTap); }

    const QList<ConfluenceGroup> &groups() const { return m_groups; }
    const ConfluenceLayout &layout() const { return m_layout; }
    // "scanner-confluence-card:…", "scanner-confluence-card-content:…" and "scanner-confluence-row:…"
    // in viewport coordinates; none for an unknown key.
    std::optional<QRectF> keyRect(const QString &key) const;
    ConfluenceCardIndex focusCard() const { return m_focus; }
    void setFocusCard(ConfluenceCardIndex index);
    // The list coordinates of the viewport's top.
    int scrollOffset() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    void updateStyle();
    void ensureVisible(const QRectF &rect);
    const ConfluenceCardTexts &textsOf(ConfluenceCardIndex index);
    const QPixmap &baseOf(const QString &direction);
    ConfluenceCardIndex cardAtViewport(QPoint point) const;
    void tap(ConfluenceCardIndex index);

    QList<ConfluenceGroup> m_groups;
    bool m_headers = false;
    ConfluenceLayout m_layout;
    ConfluenceCardStyle m_style;
    QFont m_headerFont;
    QSizeF m_cardSize;
    std::vector<std::vector<std::optional<ConfluenceCardTexts>>> m_texts;
    // Each direction's card base (fill, border, icon) at the viewport's pixel ratio, and the laid-out texts.
    QHash<QString, QPixmap> m_bases;
    TextMetricsCache m_textCache{2048};
    QHash<QString, QString> m_directionWords;
    QHash<QString, ConfluenceCardIndex> m_byKey;
    ConfluenceCardIndex m_focus;
    ConfluenceCardIndex m_pressed;
    std::function<void(const ConfluenceCard &)> m_onTap;
    WindowSizeWatch *m_sizeWatch;
};

} // namespace vantorel
