#pragma once

#include <array>
#include <functional>

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include "panels/evidence/market_confirmation_filter.h"

class QHBoxLayout;
class QScrollArea;

namespace vantorel {

class CollapsibleControls;
class MarketConfirmationState;
class ViewSwitch;

// What the view switch, the quick-filter chips and the "Filter and sort" bar show.
struct ConfirmationControlsModel
{
    MarketConfirmationView view = MarketConfirmationView::summary;
    QString direction;
    QString status;
    QString symbolValue;        // "ALL" or the listed symbol that is selected
    QStringList listedSymbols;
    int minConfirmations = 3;
    MarketConfirmationSort sort = MarketConfirmationSort::symbol;
    // all, bullish, bearish, mixed, confirmed, developing, watch, conflicted, stale
    std::array<int, 9> counts{};
    bool wide = true;           // the window is at least 600 wide
    // The coin choice follows the linked coin where the panel shares its coin (the dashboard);
    // the coin's own page keeps to its coin.
    bool followsLinkedCoin = true;
    QString styleKey;

    friend bool operator==(const ConfirmationControlsModel &, const ConfirmationControlsModel &) = default;
};

ConfirmationControlsModel confirmationControlsModel(const MarketConfirmationState &state, bool wide,
                                                    const QString &styleKey);
// "Strongest", "Newest", "Symbol".
QString confirmationSortLabel(MarketConfirmationSort sort);
// The bar's summary line: status · symbol · minimum · sort.
QString confirmationFilterSummary(const ConfirmationControlsModel &model);

// One quick-filter chip: icon, label and count, outlined, or tinted in its colour while selected.
class QuickFilterChip final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickFilterChip)
public:
    QuickFilterChip(const QIcon &icon, const QString &text, const QColor &color, bool selected, bool wide,
                    QWidget *parent = nullptr);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_selected;
    QSize m_padding;
};

// The view switch, then in the Candidates view the chips and the "Filter and sort" bar.
class ConfirmationControls final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationControls)
public:
    ConfirmationControls(MarketConfirmationState &state, std::function<void()> openSheet, QWidget *parent = nullptr);

    void setModel(const ConfirmationControlsModel &model);
    ViewSwitch *viewSwitch() const { return m_switch; }
    CollapsibleControls *filterBar() const { return m_bar; }
    QWidget *chipRow() const { return m_chips; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildChips(const ConfirmationControlsModel &model);
    void fitChipScroll();
    QWidget *buildInline(const ConfirmationControlsModel &model);

    MarketConfirmationState &m_state;
    std::function<void()> m_openSheet;
    std::optional<ConfirmationControlsModel> m_model;
    ViewSwitch *m_switch = nullptr;
    QScrollArea *m_chipScroll = nullptr;
    QWidget *m_chips = nullptr;
    CollapsibleControls *m_bar = nullptr;
};

} // namespace vantorel
