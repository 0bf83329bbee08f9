#include "panels/forecast/cards/forecast_section_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kRadius = 8;
constexpr int kMargin = 10;
constexpr int kIconSize = 18;

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

ForecastSectionFrame::ForecastSectionFrame(const QString &id, const QString &title, Glyph icon,
                                           std::optional<QColor> accent, QWidget *parent)
    : QFrame(parent)
    , m_accent(std::move(accent))
{
    setObjectName(u"forecast-panel:"_s + id);
    const ThemeTokens &theme = appliedTheme();
    const QColor tone = m_accent.value_or(theme.primary);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_column->setSpacing(8);
    auto *header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(7);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(glyphIcon(icon, tone).pixmap(kIconSize, kIconSize));
    iconLabel->setFixedSize(kIconSize, kIconSize);
    header->addWidget(iconLabel, 0, Qt::AlignTop);
    m_title = new QLabel(title, this);
    m_title->setObjectName(u"forecast-panel-title:"_s + id);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont font = m_title->font();
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(qRound(scaledFontSize(windowLayoutSize(parent ? parent : this), 12)));
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, tone);
    m_title->setPalette(palette);
    header->addWidget(m_title, 1);
    m_column->addLayout(header);
}

void ForecastSectionFrame::setContent(QWidget *content)
{
    content->setParent(this);
    m_column->addWidget(content);
}

QColor ForecastSectionFrame::borderColor() const
{
    return m_accent ? withAlpha(*m_accent, 0.5f) : appliedTheme().outlineVariant;
}

QString ForecastSectionFrame::title() const
{
    return m_title->text();
}

void ForecastSectionFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    const QColor highest = theme.surfaceContainerHighest.isValid() ? theme.surfaceContainerHighest : theme.surface;
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(withAlpha(highest, 0.3f));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

ForecastSectionFrame *forecastSectionFrame(const QString &id, const QString &title, QWidget *content, Glyph icon,
                                           std::optional<QColor> accent, QWidget *parent)
{
    auto *frame = new ForecastSectionFrame(id, title, icon, std::move(accent), parent);
    if (content)
        frame->setContent(content);
    return frame;
}

} // namespace vantorel
