#pragma once

#include <functional>

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include "admin/user_card_values.h"

class QLabel;
class QToolButton;

namespace vantorel {

class AppChip;
class LineClampLabel;

// One user of the Users screen: avatar, e-mail, status chips and the participation expiry, and a
// column of icon buttons that hand their action to the screen. It keeps no state of its own;
// its height follows its width, and the parts are placed by hand so that the list can measure
// a card before it shows it.
class UserAdminCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserAdminCard)
public:
    using ActionHandler = std::function<void(UserCardAction)>;

    UserAdminCard(const QJsonObject &user, ActionHandler onAction, QWidget *parent = nullptr);
    ~UserAdminCard() override;

    const QJsonObject &user() const { return m_user; }
    const UserCardFacts &facts() const { return m_facts; }
    // The buttons in their tab order, top to bottom.
    const QList<QToolButton *> &buttons() const { return m_buttons; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The card's height at a width for a user not built yet, when the action column decides it.
    static int actionColumnHeight(const QJsonObject &user);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int arrange(int width, bool apply) const;

    QJsonObject m_user;
    UserCardFacts m_facts;
    bool m_adminAvatar = false;
    LineClampLabel *m_email = nullptr;
    QList<AppChip *> m_chips;
    QWidget *m_expiry = nullptr;
    QList<QToolButton *> m_buttons;
};

} // namespace vantorel
