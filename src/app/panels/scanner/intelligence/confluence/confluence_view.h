#pragma once

#include <functional>
#include <optional>

#include <QJsonValue>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace vantorel {

class ConfluenceChipBar;
class ConfluenceSymbolList;
class ScannerIntelligenceState;

// The Scanner Confluence view: the title, the direction chips and the symbol groups' cards, or
// only "No recent data" when no row is of the filtered coins. The direction choice lives with the
// panel's body (it outlives this view); a change redraws without a request. A card tap opens its
// symbol in Signal Replay on the card's timeframe.
class ConfluenceView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfluenceView)
public:
    ConfluenceView(ScannerIntelligenceState &state, QString direction,
                   std::function<void(const QString &direction)> onDirectionChanged, QWidget *parent = nullptr);

    // Regroups when the rows, the coin filter, the panel's coin or the direction changed.
    void render();
    void setDirection(const QString &direction);
    const QString &direction() const { return m_direction; }

    // A chip, card, card content or row key in this view's coordinates; none when unknown or hidden.
    std::optional<QRect> cardRect(const QString &key) const;
    ConfluenceSymbolList *list() const { return m_list; }
    ConfluenceChipBar *chips() const { return m_chips; }
    QLabel *title() const { return m_title; }
    // Whether the whole view is only the empty text.
    bool showsOnlyEmpty() const;
    bool listShowsEmpty() const;

private:
    void rebuild();

    QPointer<ScannerIntelligenceState> m_state;
    QString m_direction;
    std::function<void(const QString &)> m_onDirectionChanged;
    QJsonValue m_rows;
    QString m_filter;
    std::optional<QString> m_symbol;
    QString m_builtDirection;
    bool m_built = false;
    QStackedLayout *m_pages;
    QLabel *m_empty;
    QLabel *m_title;
    QScrollArea *m_chipArea;
    ConfluenceChipBar *m_chips;
    QStackedLayout *m_listPages;
    ConfluenceSymbolList *m_list;
    QLabel *m_listEmpty;
};

} // namespace vantorel
