#include "panels/forecast/forecast_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/forecast/forecast_formats.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kMargin = 9;
constexpr int kOuter = 6;
constexpr int kIcon = 16;
constexpr int kGap = 7;
} // namespace

ForecastNotice::ForecastNotice(const QString &text, bool warning, QWidget *parent)
    : QWidget(parent)
    , m_warning(warning)
{
    auto *row = new QHBoxLayout(this);
    // The sign is painted in the left margin.
    row->setContentsMargins(kMargin + kIcon + kGap, kMargin + kOuter, kMargin, kMargin + kOuter);
    row->setSpacing(0);
    m_text = new QLabel(text, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = m_text->font();
    f.setPixelSize(qRound(scaledFontSize(windowLayoutSize(this), 10)));
    m_text->setFont(f);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, tone());
    m_text->setPalette(palette);
    m_text->setStyleSheet(u"color: %1;"_s.arg(tone().name()));
    row->addWidget(m_text, 1);
}

QString ForecastNotice::text() const
{
    return m_text->text();
}

QColor ForecastNotice::tone() const
{
    return m_warning ? forecastWarningColor(appliedTheme()) : forecastMutedColor(appliedTheme());
}

void ForecastNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor c = tone();
    QColor fill = c;
    fill.setAlphaF(0.06f);
    QColor border = c;
    border.setAlphaF(0.30f);
    const QRectF box = QRectF(rect()).adjusted(0.5, kOuter + 0.5, -0.5, -kOuter - 0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 6, 6);
    // The sign: an outlined triangle with "!" or an outlined circle with "i".
    const QRectF icon(kMargin, kOuter + kMargin, kIcon, kIcon);
    painter.setPen(QPen(c, 1.5));
    painter.setBrush(Qt::NoBrush);
    if (m_warning) {
        QPainterPath triangle;
        triangle.moveTo(icon.center().x(), icon.top() + 1.5);
        triangle.lineTo(icon.right() - 1, icon.bottom() - 1.5);
        triangle.lineTo(icon.left() + 1, icon.bottom() - 1.5);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(icon.center().x(), icon.top() + 6), QPointF(icon.center().x(), icon.bottom() - 6));
        painter.drawPoint(QPointF(icon.center().x(), icon.bottom() - 3.5));
    } else {
        painter.drawEllipse(icon.adjusted(1, 1, -1, -1));
        painter.drawLine(QPointF(icon.center().x(), icon.top() + 7), QPointF(icon.center().x(), icon.bottom() - 4));
        painter.drawPoint(QPointF(icon.center().x(), icon.top() + 4.5));
    }
}

} // namespace vantorel
