#pragma once

#include <array>

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "panels/trends/strategic/strategic_icons.h"

namespace vantorel {

// The painted pieces of an opportunity card: cheap widgets that draw themselves, so a hundred
// cards stay light.

// Text in its colour on an 11 % fill with a 42 % border and round ends.
class CardPill final : public QWidget
{
public:
    CardPill(const QString &text, const QColor &color, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    QFont m_font;
};

// A small muted icon and small muted text.
class CardMetaItem final : public QWidget
{
public:
    CardMetaItem(StrategicIcon icon, const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StrategicIcon m_icon;
    QString m_text;
    QFont m_font;
};

// The rounded square with the direction's arrow.
class OpportunityDirectionBadge final : public QWidget
{
public:
    explicit OpportunityDirectionBadge(QWidget *parent = nullptr);
    void setDirection(const QString &direction, const QColor &color);
    void setSide(int side);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_direction;
    QColor m_color;
};

// The circular gauge of the strength with the number in its centre.
class StrengthRing final : public QWidget
{
public:
    explicit StrengthRing(QWidget *parent = nullptr);
    void setStrength(int strength, const QColor &color);
    void setSide(int side);
    int strength() const { return m_strength; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_strength = 0;
    QColor m_color;
};

// Five steps, each a circle above its label, joined by short lines.
class ConfirmationPipelineView final : public QWidget
{
public:
    explicit ConfirmationPipelineView(QWidget *parent = nullptr);
    void setSteps(const std::array<bool, 5> &passed, const QColor &color);
    void setCompact(bool compact);
    const std::array<bool, 5> &steps() const { return m_passed; }
    // 23 px on compact layouts, else 23 x 14/11.
    double circleDiameter() const;
    // 14 px from a width of 520, else 5.
    static int lineLength(int width);

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<bool, 5> m_passed{};
    QColor m_color;
    bool m_compact = false;
};

} // namespace vantorel
