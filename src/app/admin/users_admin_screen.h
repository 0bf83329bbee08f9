#pragma once

#include <memory>

#include <QJsonObject>
#include <QString>
#include <QWidget>

namespace vantorel {

struct AppServices;
class UserCardList;
class UsersAdminController;
enum class UserCardAction;

// The administrators' Users screen: the search, three choices and one card per matching user,
// with the confirmed changes of an account and its two sub-screens. Rendered from its
// controller's state; it checks no role itself.
class UsersAdminScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UsersAdminScreen)
public:
    UsersAdminScreen(AppServices &services, const QString &initialSearch, QWidget *parent = nullptr);
    ~UsersAdminScreen() override;

    UsersAdminController &controller() const;
    UserCardList &list() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void placeFilters();
    void onCardAction(UserCardAction action, const QJsonObject &user);

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
