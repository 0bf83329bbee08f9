#pragma once

#include <functional>

#include <QList>
#include <QScrollArea>

#include "settings/my_coins_state.h"

namespace vantorel {

// The coins of one page as a table: a check box, the pair with its history badge, the asset
// class and a delete button per row. As wide as its area, but at least 400 pixels, scrolling
// both ways. Rebuilt from the rows on every render.
class MyCoinsTable final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyCoinsTable)
public:
    static constexpr int kMinimumWidth = 400;

    struct Actions
    {
        std::function<void(qint64 id, bool selected)> onToggle;
        std::function<void(qint64 id)> onDelete;
    };

    MyCoinsTable(Actions actions, QWidget *parent = nullptr);
    ~MyCoinsTable() override;

    void render(const QList<CoinRow> &coins, const QList<qint64> &selected);

private:
    QWidget *makeRow(const CoinRow &coin, bool selected, QWidget *parent) const;
    QWidget *makeHeading(QWidget *parent) const;

    Actions m_actions;
};

} // namespace vantorel
