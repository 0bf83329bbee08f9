#pragma once

#include <memory>

#include <QCoroTask>
#include <QList>
#include <QWidget>

namespace vantorel {

class AddCoinController;
class MyCoinsController;
struct AppServices;

// The My Coins page: the user's coins one page of 50 at a time, with search, selection,
// deletion and the Add Coin dialog. Rendered from its controller's state.
class MyCoinsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyCoinsScreen)
public:
    explicit MyCoinsScreen(AppServices &services, QWidget *parent = nullptr);
    ~MyCoinsScreen() override;

    MyCoinsController &controller() const;
    AddCoinController &addCoinController() const;

    // The add button: the custom form while custom coins are allowed, else the catalogue form
    // once the catalogue is loaded.
    QCoro::Task<> openAddCoinDialog();
    // Asks first; deletes only on the confirming answer.
    QCoro::Task<> confirmDeleteCoins(QList<qint64> ids);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderTotal();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
