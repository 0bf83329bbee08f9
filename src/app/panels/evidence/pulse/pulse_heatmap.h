#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "panels/evidence/confirmation/confirmation_list_layout.h"
#include "panels/evidence/pulse/pulse_rules.h"

class QLabel;
class QPushButton;

namespace vantorel {

// One tile of the heat map, worked out when its section is built.
struct PulseTileModel
{
    QString base;
    QString symbol; // what a tap opens: the cell's symbol, else the panel's coin
    QString timeframe;
    const QJsonObject *cell = nullptr;
    PulseCellStyle style;     // the label without its arrow
    QString arrow;            // "▲", "▼" or empty
    std::optional<qint64> score;
    bool tappable = false;
};

QList<PulseTileModel> pulseTileModels(const AppLocalizations &language, const PulseIndex &index, const QString &base,
                                      const QStringList &timeframes, bool everyTileTaps);

// A section's wrapping tiles, painted in one widget and hit-tested: hover shows the tile's
// tooltip above it, a click or Enter taps it, the arrow keys move between tiles. Each tile is an
// accessible child named by its tooltip, a button only when it can be tapped.
class PulseTileStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PulseTileStrip)
public:
    static constexpr int kGap = 6;

    explicit PulseTileStrip(QWidget *parent = nullptr);
    ~PulseTileStrip() override;

    void setTiles(QList<PulseTileModel> tiles, QStringList profiles, std::function<void(const PulseTileModel &)> onTap);
    const QList<PulseTileModel> &tiles() const { return m_tiles; }
    QRect tileRect(int index) const;
    int tileAt(QPoint position) const;
    QString tooltipText(int index) const;
    void tap(int index);
    int focusedTile() const { return m_focused; }

    static QSize tileSize(const QWidget *widget);
    static int heightFor(int width, int count, QSize tile);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int columns(int width) const;
    void dropAccessibleTiles();

    QList<PulseTileModel> m_tiles;
    QStringList m_profiles;
    std::function<void(const PulseTileModel &)> m_onTap;
    int m_hovered = -1;
    int m_focused = 0;
    friend class PulseStripAccessible;
    QHash<int, QAccessible::Id> m_accessibleTiles;
};

// One coin of the heat map: its name (which selects the coin) and chart button over its tiles,
// or, for the one-coin view, the chart button alone at the right.
class PulseSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PulseSection)
public:
    PulseSection(const QString &base, bool header, QWidget *parent = nullptr);

    PulseTileStrip *strip() const { return m_strip; }
    QPushButton *nameButton() const { return m_name; }
    static int headerHeight() { return 30; }
    bool divider = true;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PulseTileStrip *m_strip;
    QPushButton *m_name = nullptr;
};

// The heat map as a virtual column of coin sections: offsets are cumulative, and section widgets
// exist only for the sections in view and one screen either side.
class PulseHeatmap final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PulseHeatmap)
public:
    struct Actions
    {
        std::function<void(const QString &base)> selectCoin;
        std::function<void(const QString &symbol, const QString &timeframe)> openTimeframe;
    };

    explicit PulseHeatmap(QWidget *parent = nullptr);

    // symbol "ALL": one section per shown coin; else that coin's timeframes only.
    void setModel(std::shared_ptr<const PulseIndex> index, QStringList coins, const QString &symbol,
                  const QString &filter, Actions actions);
    void setBackdrop(const QColor &color);
    void restyle();

    int sectionCount() const { return int(m_coins.size()); }
    const QHash<QString, PulseSection *> &sections() const { return m_sections; }
    PulseSection *sectionFor(const QString &base) const { return m_sections.value(base); }
    void scrollToSection(int position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int sectionHeight(int position, int width) const;
    PulseSection *buildSection(int position);
    void relayout();
    void place();
    void dropSections();

    std::shared_ptr<const PulseIndex> m_index;
    QStringList m_coins;
    QList<QStringList> m_timeframes; // by position
    QString m_symbol;
    QString m_filter;
    Actions m_actions;
    ConfirmationListLayout m_layout;
    QHash<QString, PulseSection *> m_sections;
    int m_width = -1;
};

} // namespace vantorel
