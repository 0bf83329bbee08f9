#pragma once

#include <QJsonObject>
#include <QScrollArea>

namespace vantorel {

class AppLocalizations;

// The OUTCOMES view: one card per market action with its horizons' samples, win rate and
// returns, the action that holds now marked; or the single-action form with its notice and one
// card per horizon; or "No data available". Built anew for every answer.
class PriceOiOutcomesView final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceOiOutcomesView)
public:
    explicit PriceOiOutcomesView(QWidget *parent = nullptr);
    void setContent(const AppLocalizations &language, const QJsonObject &analysis);
};

// The days behind the by-action statistics: absent or null 14, else toIntLoose.
qint64 outcomeLookbackDays(const QJsonObject &outcomes);

} // namespace vantorel
