/*
 * Draws one column of coin labels by hand, so that each label lines up with a row of the map
 * beside it. setSymbols stores the coins and the shared metrics and sizes the widget from them.
 * labelRect turns a coin into its row box, and paintEvent uses that same box, so what is painted
 * and what callers are told about a label cannot differ. Text is broken into lines afresh on each
 * paint.
 */
#include "panels/scanner/intelligence/rotation/rotation_symbol_column.h"

#include <cmath>

#include <QPainter>
#include <QTextLayout>

#include "foundation/settings/theme_apply.h"

namespace vantorel {
namespace {
// The row font is about a third of the row height, which leaves room for two lines.
constexpr int kMaxLines = 2;
constexpr double kTextInset = 4;

// The text broken to the width in at most two lines, the last one cut with an ellipsis.
QStringList wrapped(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // On the last allowed line the whole rest of the text is passed on, not just this line's
        // part, so the ellipsis appears exactly when something is left over.
        if (lines.size() == kMaxLines - 1) {
            const QFontMetricsF metrics(font);
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}
} // namespace

RotationSymbolColumn::RotationSymbolColumn(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scanner-rotation-symbols"));
}

void RotationSymbolColumn::setSymbols(const QStringList &symbols, const RotationMapMetrics &metrics)
{
    m_symbols = symbols;
    m_metrics = metrics;
    // Rounded up, so a fractional width or height does not cut the last pixel of a label.
    setFixedSize(int(std::ceil(metrics.symbolWidth)), int(std::ceil(metrics.gridHeight(int(symbols.size())))));
    update();
}

std::optional<QRectF> RotationSymbolColumn::labelRect(const QString &symbol) const
{
    // Finds the first match, so the list must hold each coin once: a repeated coin would be
    // painted twice in its first row.
    const qsizetype row = m_symbols.indexOf(symbol);
    if (row < 0)
        return std::nullopt;
    return QRectF(0, m_metrics.headerHeight + row * m_metrics.rowHeight, m_metrics.symbolWidth, m_metrics.rowHeight);
}

void RotationSymbolColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(appliedTheme().onSurface);
    QFont font = this->font();
    // A row height of 30 gives 10.8, rounded to 11 pixels; a height of 24 gives 9, raised to the
    // minimum of 10.
    font.setPixelSize(std::max(10, int(std::lround(m_metrics.rowHeight * 0.36))));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const double lineHeight = QFontMetricsF(font).height();
    for (const QString &symbol : std::as_const(m_symbols)) {
        const QRectF box = *labelRect(symbol);
        const QStringList lines = wrapped(symbol, font, box.width() - kTextInset);
        // Centres the block of lines: with a centre at 20 and two lines of 14, the first starts at
        // 6 and the second at 20.
        double y = box.center().y() - lines.size() * lineHeight / 2;
        for (const QString &line : lines) {
            painter.drawText(QRectF(box.left(), y, box.width() - kTextInset, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight;
        }
    }
}

} // namespace vantorel
