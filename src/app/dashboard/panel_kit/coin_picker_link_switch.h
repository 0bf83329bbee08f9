#pragma once

#include <QAbstractButton>

namespace vantorel {

// The picker's row that turns coin linking on and off: link icon, title, subtitle and a switch.
// Checkable; a user's toggle comes as clicked(bool).
class CoinPickerLinkSwitch final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoinPickerLinkSwitch)
public:
    explicit CoinPickerLinkSwitch(QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont subtitleFont() const;
};

} // namespace vantorel
