#pragma once

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

namespace vantorel {

struct AppServices;
class TradeListingController;

// One simulated trade of the listing: the direction badge, the coin and direction, the levels,
// and at the end its status and profit. A click or Enter runs onTap.
class TradeRow final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TradeRow)
public:
    TradeRow(const QJsonObject &trade, std::function<void()> onTap, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QJsonObject m_trade;
};

// The staff's list of simulated trades with a coin text and a status filter; a row opens Edit
// Trade, after which the list loads again. The title bar's button, F5, a drag or wheel past the
// list's top reload it.
class TradeListingScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TradeListingScreen)
public:
    explicit TradeListingScreen(AppServices &services, QWidget *parent = nullptr);
    ~TradeListingScreen() override;

    TradeListingController &controller() const;
    QCoro::Task<> openEditTrade(QJsonObject trade);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void pulled(int distance);

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
