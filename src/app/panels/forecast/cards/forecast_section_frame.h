#pragma once

#include <optional>

#include <QColor>
#include <QFrame>

#include "foundation/widgets/glyph.h"

class QVBoxLayout;

namespace vantorel {

// A card section's box: rounded, a faint fill, a 1 px border, an icon and a semi-bold title over
// the content, all painted (a page holds hundreds of them). An accent colours the icon, the title and (at half opacity) the border; without
// one they take the primary colour and the border the outline-variant colour. Keyed
// "forecast-panel:" + id.
class ForecastSectionFrame final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastSectionFrame)
public:
    ForecastSectionFrame(const QString &id, const QString &title, Glyph icon, std::optional<QColor> accent,
                         QWidget *parent = nullptr);
    // Takes the content under the header.
    void setContent(QWidget *content);
    QVBoxLayout *contentLayout() const { return m_column; }
    QColor borderColor() const;
    QString title() const { return m_title; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The header line (icon and wrapped title) drawn within the width, and the title's font.
    int headerHeight(int width) const;
    QFont titleFont() const;
    void fitHeader(int width);

    std::optional<QColor> m_accent;
    Glyph m_icon;
    QString m_title;
    QVBoxLayout *m_column = nullptr;
    int m_headerHeight = 0;
};

// The frame around the content; the one entry point the card's sections use.
ForecastSectionFrame *forecastSectionFrame(const QString &id, const QString &title, QWidget *content, Glyph icon,
                                           std::optional<QColor> accent = std::nullopt, QWidget *parent = nullptr);

} // namespace vantorel
