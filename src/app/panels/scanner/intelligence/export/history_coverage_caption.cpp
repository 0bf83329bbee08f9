/*
 * Stacks three left-aligned lines that setCaption() fills from a finished caption. Sizes and
 * weights are set once at construction, while the colours are taken from the applied theme at each
 * setCaption(), so it is called again to pick up another theme.
 */
#include "panels/scanner/intelligence/export/history_coverage_caption.h"

#include <QLabel>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QLabel *line(const QString &name, double scale, bool bold, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    // The scale applies to the label's default size, so 1.1 makes 11 pt of 10 pt. It needs a font
    // sized in points, as a pixel-sized one reports -1.
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
    return label;
}
void colour(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

HistoryCoverageCaptionView::HistoryCoverageCaptionView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"scanner-intelligence-export-caption"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title = line(u"scanner-intelligence-export-caption-title"_s, 1.1, true, this);
    m_details = line(u"scanner-intelligence-export-caption-details"_s, 0.9, false, this);
    m_coverage = line(u"scanner-intelligence-export-caption-coverage"_s, 0.85, true, this);
    column->addWidget(m_title, 0, Qt::AlignLeft);
    column->addWidget(m_details, 0, Qt::AlignLeft);
    column->addWidget(m_coverage, 0, Qt::AlignLeft);
}

void HistoryCoverageCaptionView::setCaption(const HistoryCoverageCaption &caption)
{
    const ThemeTokens &theme = appliedTheme();
    m_title->setText(caption.title);
    colour(m_title, theme.onSurface);
    m_details->setText(caption.details);
    colour(m_details, theme.onSurfaceVariant);
    // An absent coverage hides the line, which frees its place in the layout, and also clears the
    // text left by an earlier caption.
    m_coverage->setVisible(caption.coverage.has_value());
    m_coverage->setText(caption.coverage.value_or(QString()));
    colour(m_coverage, caption.partial ? theme.tertiary : theme.onSurfaceVariant);
}

} // namespace vantorel
