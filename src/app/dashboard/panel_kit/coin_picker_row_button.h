#pragma once

#include <QAbstractButton>

namespace vantorel {

// One dense row of the coin picker: the option's label, and a check when it is the current value.
class CoinPickerRowButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoinPickerRowButton)
public:
    CoinPickerRowButton(const QString &label, bool checked, QWidget *parent = nullptr);

    bool showsCheck() const { return m_checked; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_checked;
    bool m_hovered = false;
};

} // namespace vantorel
