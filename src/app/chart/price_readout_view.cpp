/*
 * Shows a price readout as a stack of text lines on a translucent backing. setReadout stores the
 * data and rebuilds the lines, and a change of width rebuilds them too. Each rebuild discards the
 * old line widgets, splits and wraps the rows for the current width, and makes one scroll area
 * holding a rich-text label per line. The same pass fills the plain texts that lineTexts returns,
 * so they match the labels.
 */
#include "chart/price_readout_view.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The pre style keeps the two spaces that end each piece, which HTML would otherwise collapse to
// one. Escaping makes a "<" in a piece show as a character instead of starting a tag.
QString htmlOf(const QList<ReadoutPiece> &pieces)
{
    QString html = u"<span style=\"white-space:pre\">"_s;
    for (const ReadoutPiece &piece : pieces) {
        html += u"<span style=\"color:%1;%2\">"_s.arg(piece.colour.name(QColor::HexRgb),
                                                       piece.bold ? u"font-weight:600;"_s : QString());
        html += piece.text.toHtmlEscaped();
        html += u"</span>"_s;
    }
    return html + u"</span>"_s;
}

QString plainOf(const QList<ReadoutPiece> &pieces)
{
    QString text;
    for (const ReadoutPiece &piece : pieces)
        text += piece.text;
    return text.trimmed();
}

} // namespace

PriceReadoutView::PriceReadoutView(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_layout->setSpacing(1);
}

// An empty readout is valid input: the lines are cleared and paintEvent leaves the background
// unpainted.
void PriceReadoutView::setReadout(std::optional<PriceReadout> readout, const QColor &surface, double fontSize)
{
    // The chart redraws on every step of a pan: the lines are made anew only when they change.
    if (readout == m_readout && surface == m_surface && fontSize == m_fontSize)
        return;
    m_readout = std::move(readout);
    m_surface = surface;
    m_fontSize = fontSize;
    rebuild();
    update();
}

QStringList PriceReadoutView::lineTexts() const
{
    return m_texts;
}

void PriceReadoutView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Lines break to fit the width, so they are laid out again when it changes.
    if (event->size().width() != event->oldSize().width())
        rebuild();
}

void PriceReadoutView::paintEvent(QPaintEvent *)
{
    if (!m_readout)
        return;
    QPainter painter(this);
    QColor back = m_surface;
    // This replaces the surface colour's own alpha and does not multiply it.
    back.setAlphaF(0.55);
    painter.fillRect(rect(), back);
}

void PriceReadoutView::rebuild()
{
    // Lines may be rebuilt from inside their own events (a resize): they go later.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *line = item->widget()) {
            // deleteLater keeps the widget alive until control returns to the event loop, so it is
            // hidden now or it would show among the new lines.
            line->hide();
            line->deleteLater();
        }
        // takeAt gives up ownership of the layout item, and deleting the item does not delete its
        // widget.
        delete item;
    }
    m_texts.clear();
    if (!m_readout)
        return;
    QFont font = this->font();
    // Qt needs a pixel size above zero: 9.5 rounds to 10, while 0.3 rounds to 0 and is raised to
    // 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(m_fontSize))));
    QFont bold = font;
    // Must stay the same weight as the 600 in htmlOf, or bold pieces are measured at a width they
    // are not drawn with.
    bold.setWeight(QFont::DemiBold);
    const QFontMetricsF plainMetrics(font);
    const QFontMetricsF boldMetrics(bold);
    const auto measure = [&](const ReadoutPiece &piece) {
        return (piece.bold ? boldMetrics : plainMetrics).horizontalAdvance(piece.text);
    };
    const QMargins margins = m_layout->contentsMargins();
    // A pixel to spare: rich text rounds its runs up.
    const double room = width() - margins.left() - margins.right() - 2;
    // The row split looks at the full widget width, but wrapping uses the room inside the margins:
    // a block of 540 px combines its indicator rows and then wraps them at 526 px.
    QList<QList<ReadoutPiece>> lines;
    for (const QList<ReadoutPiece> &line : readoutLines(*m_readout, width()))
        lines += wrapReadoutLine(line, room, measure);
    int row = 0;
    for (const QList<ReadoutPiece> &line : lines) {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(u"price-readout-line-%1"_s.arg(row++));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFocusPolicy(Qt::NoFocus);
        // The label keeps its adjusted size, so a single piece wider than the block is clipped by
        // the scroll area, not squeezed.
        scroll->setWidgetResizable(false);
        scroll->setStyleSheet(u"background: transparent;"_s);
        auto *label = new QLabel(scroll);
        label->setTextFormat(Qt::RichText);
        label->setFont(font);
        label->setText(htmlOf(line));
        label->adjustSize();
        label->setAccessibleName(plainOf(line));
        // The scroll area now owns the label, so deleting the line in a later rebuild removes
        // both.
        scroll->setWidget(label);
        scroll->setFixedHeight(label->sizeHint().height());
        m_layout->addWidget(scroll);
        scroll->show();
        m_texts.append(plainOf(line));
    }
}

} // namespace vantorel
