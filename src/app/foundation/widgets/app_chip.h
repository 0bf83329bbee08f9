#pragma once

#include <functional>

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

namespace vantorel {

enum class AppChipSize { Small, Regular, Large };

// Paddings, icon size, gap after the leading icon, font size before scaling, weight when tinted.
struct AppChipMetrics
{
    int paddingX;
    int paddingY;
    int iconSize;
    int leadingGap;
    double fontSize;
    int tintedWeight;
};
AppChipMetrics appChipMetrics(AppChipSize size);

// The small pill that labels values in panels and lists: a fill and border in the tone colour,
// optional icons in the tone, and a one-line label that ends in an ellipsis when space is short.
// The control key is the objectName, the hover text the toolTip.
class AppChip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppChip)
public:
    AppChip(const QString &label, const QColor &tone, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QColor tone() const { return m_tone; }
    void setLabel(const QString &label);
    void setTone(const QColor &tone);
    void setLeadingIcon(const QIcon &icon);
    void setTrailingIcon(const QIcon &icon);
    void setChipSize(AppChipSize size);
    // A tinted label is drawn in the tone and bold; otherwise in the text colour at weight 400.
    void setTinted(bool tinted);
    // Announced as one element with this name; as a button while the chip is tappable.
    void setSemanticLabel(const QString &label);
    // Makes the chip tappable (mouse, Space or Enter); an empty action makes it plain again.
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return bool(m_onTap); }
    void setMaxWidth(int maxWidth);

    // The label as it is drawn at the current width.
    QString shownLabel() const;
    QFont labelFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int iconsWidth() const;
    int contentHeight() const;
    QRect labelRect() const;
    void relayout();

    QString m_label;
    QColor m_tone;
    QIcon m_leadingIcon;
    QIcon m_trailingIcon;
    AppChipSize m_size = AppChipSize::Regular;
    bool m_tinted = true;
    bool m_hovered = false;
    bool m_pressed = false;
    std::function<void()> m_onTap;
};

} // namespace vantorel
