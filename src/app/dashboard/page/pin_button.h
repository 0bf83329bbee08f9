#pragma once

#include <QString>
#include <QToolButton>

namespace vantorel {

// Pins a section to Home or unpins it. Checked while pinned. `toggled` fires only when the user
// presses it (mouse, Space or Enter), never from setPinned, so owners can forward it as their
// pinToggled(id) without echoing a redraw.
class PinButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PinButton)
public:
    PinButton(const QString &id, bool pinned, QWidget *parent = nullptr);

    const QString &id() const { return m_id; }
    bool isPinned() const { return isChecked(); }
    void setPinned(bool pinned);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    const QString m_id;
};

} // namespace vantorel
