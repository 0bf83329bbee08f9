#pragma once

#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include "dashboard/selection/quick_pick.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vantorel {

class CoinPickerLinkSwitch;
class CoinPickerRowButton;

// The coin picker: a bottom sheet with the search field, the link switch and the Recent and All
// coins sections. It follows the linked coin controller while it is shown.
class QuickPickSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickPickSheet)
public:
    explicit QuickPickSheet(QuickPickSpec spec, QWidget *parent = nullptr);
    ~QuickPickSheet() override;

    // Shows a picker for the quick pick as the navigator's sheet; the chosen value, or none when it was
    // dismissed.
    static QCoro::Task<std::optional<QString>> pick(QuickPickSpec spec);

    const QuickPickSpec &spec() const { return m_spec; }
    std::optional<QString> chosenValue() const { return m_chosen; }
    QLineEdit *searchField() const { return m_search; }
    CoinPickerLinkSwitch *linkSwitch() const { return m_link; }

    // Makes the list and the switch from the search text and the controller's state.
    void rebuild();
    // Closes with the value, as a row tap does.
    void choose(const QString &value);

Q_SIGNALS:
    void valueChosen(const QString &value);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addToList(QWidget *widget);
    void submitSearch();
    void moveFocus(QWidget *from, int step);
    void place();
    int wantedHeight() const;

    QuickPickSpec m_spec;
    std::optional<QString> m_chosen;
    QLineEdit *m_search = nullptr;
    CoinPickerLinkSwitch *m_link = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<CoinPickerRowButton *> m_rows;
    QPointer<QWidget> m_host;
    QMetaObject::Connection m_listening;
};

} // namespace vantorel
