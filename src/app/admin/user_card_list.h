#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QAbstractScrollArea>
#include <QJsonArray>
#include <QJsonObject>

#include "admin/user_card_values.h"

namespace vantorel {

class UserAdminCard;

// The Users screen's list: one card per user, separated by thin dividers, with cards made only
// for the rows in view (and the one that holds the focus). Rows not built yet count with the
// height their action column needs until a card measures them. Tab walks from card to card and
// scrolls the next one into view, then leaves the list.
class UserCardList final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserCardList)
public:
    using ActionHandler = std::function<void(UserCardAction action, const QJsonObject &user)>;

    explicit UserCardList(ActionHandler onAction, QWidget *parent = nullptr);
    ~UserCardList() override;

    // Entries that are not maps take no space. Cards of rows whose user is unchanged stay.
    void setUsers(const QJsonArray &users);
    // Makes every card again (a change of language, theme or rising colour).
    void rebuildCards();

    int rowCount() const { return int(m_rows.size()); }
    // The card of a row while it exists.
    UserAdminCard *cardAt(int row) const;
    int liveCardCount() const { return int(m_cards.size()); }
    // Scrolls the least needed to show the whole row (its top when it is taller than the view).
    void scrollToRow(int row);
    int contentHeight() const { return m_offsets.empty() ? 0 : m_offsets.back(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutCards();
    void recomputeOffsets();
    int rowAt(int y) const;
    int rowOfCard(const QWidget *widget) const;
    UserAdminCard *ensureCard(int row);
    void dropCard(int row);
    void focusButton(int row, bool first, Qt::FocusReason reason);
    bool leaveList(bool next);

    ActionHandler m_onAction;
    std::vector<QJsonObject> m_rows;
    std::vector<int> m_heights;   // card and divider
    std::vector<bool> m_measured; // at m_width
    std::vector<int> m_offsets;   // row tops, and the total last
    std::map<int, UserAdminCard *> m_cards;
    int m_width = -1;
    bool m_laying = false;
};

} // namespace vantorel
