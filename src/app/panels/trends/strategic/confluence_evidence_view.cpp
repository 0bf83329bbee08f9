/*
 * Turns a signal into a read-only box: a heading, a wrapping row of tiles with the outcome of each
 * piece of evidence, and a second row of times if the signal has any. Everything is built in the
 * constructor from what confluenceTiles() and evidenceTimes() return, so another signal needs a
 * new view. The paint methods draw just the rounded backgrounds, and child widgets show the
 * content on top. Mouse events pass through to whatever lies beneath.
 */
#include "panels/trends/strategic/confluence_evidence_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/line_clamp_label.h"
#include "l10n/app_localizations.h"
#include "panels/trends/strategic/opportunity_card_parts.h"
#include "panels/trends/strategic/opportunity_card_rules.h"
#include "panels/trends/strategic/strategic_colors.h"
#include "panels/trends/strategic/strategic_icons.h"
#include "panels/trends/strategic/strategic_texts.h"
#include "foundation/widgets/wrap_row_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A tile may be between these widths, and its size hint lies between them too, so both layout and
// hint depend on them.
constexpr int kTileMin = 112;
constexpr int kTileMax = 210;

// One evidence family: its mark, label and detail on a tinted box.
class EvidenceTileView final : public QWidget
{
public:
    // The colour given by the caller marks a passed tile; one that didn't pass takes the theme's
    // muted colour for mark, label, border and fill.
    EvidenceTileView(const EvidenceTile &tile, const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_passed(tile.passed)
        , m_color(tile.passed ? color : appliedTheme().onSurfaceVariant)
    {
        setObjectName(u"strategy-evidence:"_s + tile.label);
        setMinimumWidth(kTileMin);
        setMaximumWidth(kTileMax);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(6);
        // The mark differs in shape as well as colour, so the outcome can be told without seeing
        // colours.
        row->addWidget(strategicIconLabel(tile.passed ? StrategicIcon::CheckCircle : StrategicIcon::MinusCircle, m_color, 16,
                                 this),
                       0, Qt::AlignTop);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(1);
        auto *label = new QLabel(tile.label, this);
        label->setTextFormat(Qt::PlainText);
        QFont bold = label->font();
        bold.setPixelSize(12);
        bold.setBold(true);
        label->setFont(bold);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, m_color);
        label->setPalette(palette);
        texts->addWidget(label);
        auto *detail = new LineClampLabel(2, this);
        QFont small = detail->font();
        small.setPixelSize(11);
        detail->setFont(small);
        // Reuses the label's palette with only the text colour replaced, so the detail stays muted
        // even on a passed tile.
        palette.setColor(QPalette::WindowText, appliedTheme().onSurfaceVariant);
        detail->setPalette(palette);
        // A dash stands in for an empty detail, so the tile keeps its second line.
        detail->setFullText(tile.detail.isEmpty() ? u"-"_s : tile.detail);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        // Puts label, outcome and detail into words, as the mark alone tells a screen reader
        // nothing.
        setAccessibleName(tile.label + u": "_s + (tile.passed ? strategicText::passed() : strategicText::notPassed())
                          + u", "_s + tile.detail);
        // Covers the child labels too, so a click on a tile reaches the widget beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Asks for a width of 180, which is 210 less 30, whatever the length of the texts; the height
    // still comes from the layout.
    QSize sizeHint() const override { return {kTileMax - 30, QWidget::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withAlpha(m_color, 0.25), 1));
        painter.setBrush(withAlpha(m_color, m_passed ? 0.09 : 0.04));
        // A pen one pixel wide is centred on its path, so the path is moved in by half a pixel. At
        // a width of 180 it runs from 0.5 to 179.5 and the border fills 0 to 180 without being cut
        // off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    bool m_passed;
    QColor m_color;
};
} // namespace

ConfluenceEvidenceView::ConfluenceEvidenceView(const QJsonObject &signal, StrategySignalCategory category,
                                               const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"strategy-confluence-evidence"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    auto *head = new QHBoxLayout();
    head->setSpacing(6);
    head->addWidget(strategicIconLabel(StrategicIcon::Checklist, color, 16, this));
    auto *title = new QLabel(strategicText::confluenceEvidence(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title);
    head->addStretch(1);
    column->addLayout(head);

    auto *tiles = new QWidget(this);
    auto *tileRow = new WrapRowLayout(tiles, 8, 8);
    for (const EvidenceTile &tile : confluenceTiles(signal, category, AppLocalizations::current()))
        tileRow->addWidget(new EvidenceTileView(tile, color, tiles));
    column->addWidget(tiles);

    const QList<EvidenceTime> times = evidenceTimes(signal);
    // Without times no box is added, which also avoids an empty gap of 8 pixels at the bottom.
    if (!times.isEmpty()) {
        auto *timeBox = new QWidget(this);
        auto *timeRow = new WrapRowLayout(timeBox, 12, 4);
        for (const EvidenceTime &time : times) {
            // Any kind other than scanner and htf gets the Sync icon, and so would a kind added
            // later.
            const StrategicIcon icon = time.kind == EvidenceTime::Kind::scanner ? StrategicIcon::Radar
                                       : time.kind == EvidenceTime::Kind::htf   ? StrategicIcon::Timeline
                                                                                : StrategicIcon::Sync;
            timeRow->addWidget(new CardMetaItem(icon, time.text, timeBox));
        }
        column->addWidget(timeBox);
    }
}

void ConfluenceEvidenceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.setBrush(theme.surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace vantorel
