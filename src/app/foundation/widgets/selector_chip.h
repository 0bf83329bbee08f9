#pragma once

#include <functional>

#include <QAbstractButton>
#include <QIcon>

namespace vantorel {

// A pill with a label and a drop-down arrow that opens a choice. Without a tap action it is
// disabled and drawn muted. The key (object name) sits on the chip itself, the tappable area.
class SelectorChip final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectorChip)
public:
    static constexpr int kMinimumHeight = 36;

    explicit SelectorChip(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return text(); }
    void setOnTap(std::function<void()> onTap);
    void setTooltipText(const QString &tooltip);
    void setLeadingIcon(const QIcon &icon);
    void setMaximumLabelWidth(int width);
    int maximumLabelWidth() const { return m_maximumLabelWidth; }

    // The label as drawn at the present width.
    QString shownLabel() const;
    QFont labelFont() const;
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int labelRoom() const;
    int fixedWidth() const;

    std::function<void()> m_onTap;
    QIcon m_leadingIcon;
    int m_maximumLabelWidth = 120;
};

// The size the selectors lay out by: their window's, or for a sheet, dialog or menu the size of
// the window behind it.
QSizeF selectorLayoutSize(const QWidget *widget);
// The label font of the selectors at that size.
QFont compactLabelFont(const QWidget *widget);

} // namespace vantorel
