#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "admin/registry/forecast_registry_card.h"

class QScrollArea;

namespace vantorel {

// The registry's coin cards, one under another, of which only those in or near the scroll
// area's view exist as widgets: a registry of hundreds of coins is sized from its headers'
// chip widths and made card by card as it scrolls into view. An expanded card lives on while it
// is scrolled away, so it keeps its state.
class ForecastRegistryList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryList)
public:
    static constexpr int kSpacing = 10;
    // Made this far beyond the view, so the keyboard always finds the next card.
    static constexpr int kOverscan = 240;
    static constexpr int kFirstCards = 12;

    // `coins` in the answer's order; `area` is the scroll area the list shows in (none: all made).
    ForecastRegistryList(QList<QJsonObject> coins, QScrollArea *area, QWidget *parent = nullptr);
    ~ForecastRegistryList() override;

    qsizetype coinCount() const { return m_rows.size(); }
    // The cards that exist now.
    int liveCardCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QJsonObject coin;
        QList<ForecastRegistryCardHeader::Chip> chips;
        mutable QList<int> chipWidths;
        ForecastRegistryCard *card = nullptr;
        bool expanded = false;
    };
    // Chip widths and line heights in the list's font as it is now (the window's, once shown).
    void measureFont() const;
    void measure(int width) const;
    void placeCards();
    ForecastRegistryCard *makeCard(qsizetype index);
    void onExpandedChanged(qsizetype index, bool expanded);

    QList<Row> m_rows;
    QPointer<QScrollArea> m_area;
    mutable ForecastRegistryCardHeader::LineHeights m_lineHeights;
    mutable QFont m_measuredFont;
    mutable bool m_fontMeasured = false;
    mutable int m_measuredWidth = -1;
    mutable QList<int> m_tops;
    mutable QList<int> m_heights;
    mutable int m_total = 0;
    bool m_placing = false;
};

} // namespace vantorel
