/*
 * Shows a row of text chips followed by a button that opens the record, in one of two layouts.
 * Normally the strip of chips is a single line inside a horizontal scroll area; while capturing,
 * it is moved out into the column and wraps over several lines, without the button. setChips
 * drives everything: it updates the labels, switches the layout if the mode changed, sizes the
 * strip and has arrange place the chips. Painting and chipRects then read the places that arrange
 * stored.
 */
#include "panels/scanner/intelligence/replay/replay_detail_chips.h"

#include <cmath>

#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStaticText>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/replay/replay_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kChipGap = 6;
constexpr int kLineGap = 4;
constexpr int kWrapTop = 4;
// The unscaled height of the single-line row; setChips scales it to the window.
constexpr int kRowHeight = 74;
constexpr double kBodyFontSize = 14;
} // namespace

// The chips, painted as the app's regular chips are (a pill in the outline tone, plain text),
// each label shaped once when it changes; the button follows the last chip.
class ReplayDetailChips::Strip final : public QWidget
{
public:
    explicit Strip(QWidget *parent) : QWidget(parent) {}

    // setTexts fills the text, label and size; place is valid after an arrange call that applies.
    struct Chip
    {
        QString text;
        QStaticText label;
        QSize size;
        QRect place;
    };
    QList<Chip> chips;
    QToolButton *button = nullptr;
    bool wrap = false;
    int rowHeight = kRowHeight;

    QFont chipFont() const
    {
        QFont f = font();
        // pointSizeF is -1 for a font sized in pixels, hence the fallback. With a base of 10 and a
        // scaled size of 12, the result is 10 * 12 / 14, about 8.6 points.
        const double base = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
        f.setPointSizeF(base * scaledFontSize(windowLayoutSize(this), appChipMetrics(AppChipSize::Regular).fontSize)
                        / kBodyFontSize);
        return f;
    }
    // True when a label changed.
    bool setTexts(const QStringList &texts)
    {
        const AppChipMetrics m = appChipMetrics(AppChipSize::Regular);
        const QFont f = chipFont();
        const int height = 2 * m.paddingY + QFontMetrics(f).height();
        // A different count renews every chip. With an equal count, chips before the first
        // difference are kept and those after it are renewed: from A, B, C to A, X, C, both X and
        // C are shaped again.
        bool changed = chips.size() != texts.size();
        chips.resize(texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            Chip &chip = chips[i];
            if (!changed && chip.text == texts[i] && !chip.size.isEmpty())
                continue;
            chip.text = texts[i];
            chip.label.setText(texts[i]);
            chip.label.setTextFormat(Qt::PlainText);
            // Shaping with the chip font must come before size() is read, or the width would be
            // measured for another font.
            chip.label.prepare(QTransform(), f);
            // Padding on both sides, the label rounded up and one spare pixel: a label 41.3 wide
            // with padding 10 gives 20 + 42 + 1 = 63.
            chip.size = QSize(2 * m.paddingX + int(std::ceil(chip.label.size().width())) + 1, height);
            changed = true;
        }
        return changed;
    }
    // Places the chips and the button at the width; returns the height they take.
    int arrange(int width, bool apply)
    {
        // With apply false this is a pure measurement: no chip, button or repaint is touched.
        int x = 0;
        int y = wrap ? kWrapTop : 0;
        int line = 0;
        // Places one item and moves on. Wrapping at width 200, chips of 90, 80 and 50, each 24
        // high, land at x 0, 96 and, since 182 + 50 exceeds 200, at 0 on the next line, whose y is
        // 4 + 24 + 4 = 32.
        const auto place = [&](QSize size) {
            // The x > 0 test keeps an item wider than the whole line at the start of its line
            // instead of leaving an empty line above it.
            if (wrap && x > 0 && x + size.width() > width) {
                x = 0;
                y += line + kLineGap;
                line = 0;
            }
            // On a single line, items are centred vertically: a 24 high chip in a 74 high row sits
            // at y 25.
            const QRect at(x, wrap ? y : (rowHeight - size.height()) / 2, size.width(), size.height());
            x += size.width() + kChipGap;
            line = std::max(line, size.height());
            return at;
        };
        for (Chip &chip : chips) {
            const QRect at = place(chip.size);
            if (apply)
                chip.place = at;
        }
        // isHidden tells whether the button itself was hidden, so it gets its place even before
        // the window is shown.
        if (button && !button->isHidden()) {
            const QRect at = place(button->sizeHint());
            if (apply && button->geometry() != at)
                button->setGeometry(at);
        }
        if (apply)
            update();
        // y is the top of the last line, so its height is added.
        return wrap ? y + line : rowHeight;
    }
    // The width of everything on one line, with a gap after the last item too.
    int lineWidth() const
    {
        int width = 0;
        for (const Chip &chip : chips)
            width += chip.size.width() + kChipGap;
        if (button && !button->isHidden())
            width += button->sizeHint().width() + kChipGap;
        return width;
    }
    // The const_cast holds because arrange writes no member when apply is false.
    int heightFor(int width) const { return const_cast<Strip *>(this)->arrange(width, false); }
    bool hasHeightForWidth() const override { return wrap; }
    int heightForWidth(int width) const override { return heightFor(width); }
    QSize sizeHint() const override { return {lineWidth(), wrap ? heightFor(width()) : rowHeight}; }
    // Wrapped, the minimum width is zero so the column can narrow the strip; unwrapped, it is the
    // full line.
    QSize minimumSizeHint() const override { return {wrap ? 0 : lineWidth(), sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(event->size().width(), true);
    }
    void paintEvent(QPaintEvent *event) override
    {
        const QColor tone = appliedTheme().outline;
        QColor fill = tone;
        fill.setAlphaF(0.12);
        QColor border = tone;
        border.setAlphaF(0.6);
        const AppChipMetrics m = appChipMetrics(AppChipSize::Regular);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(chipFont());
        for (const Chip &chip : chips) {
            // Chips outside the exposed area are skipped, which matters when a long strip is
            // scrolled.
            if (!event->rect().intersects(chip.place))
                continue;
            // Moved in by half a pixel so the one-pixel border falls on whole pixels.
            const QRectF pill = QRectF(chip.place).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setPen(QPen(border, 1));
            painter.setBrush(fill);
            painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            painter.setPen(palette().color(QPalette::WindowText));
            const double top = chip.place.top() + (chip.place.height() - chip.label.size().height()) / 2;
            painter.drawStaticText(QPointF(chip.place.left() + m.paddingX, top), chip.label);
        }
    }
};

ReplayDetailChips::ReplayDetailChips(std::function<void()> openRecord, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"scanner-replay-chips"_s);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_strip = new Strip(this);
    m_strip->setObjectName(u"scanner-replay-chip-strip"_s);
    m_record = new QToolButton(m_strip);
    m_record->setObjectName(u"scanner-replay-record"_s);
    m_record->setAutoRaise(true);
    m_record->setIconSize(QSize(18, 18));
    // The view is made anew with the theme and the language: these are set once.
    m_record->setIcon(glyphIcon(Glyph::TableChartOutlined, appliedTheme().primary));
    m_record->setToolTip(replayText::openRecord());
    m_record->setAccessibleName(replayText::openRecord());
    // An empty function is allowed; the click then does nothing.
    connect(m_record, &QToolButton::clicked, this, [openRecord = std::move(openRecord)] {
        if (openRecord)
            openRecord();
    });
    m_strip->button = m_record;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"scanner-replay-chips-scroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area is not set to resize its widget, so setChips has to size the strip itself.
    m_scroll->setWidget(m_strip);
    m_column->addWidget(m_scroll);
}

ReplayDetailChips::~ReplayDetailChips() = default;

QStringList ReplayDetailChips::chipTexts() const
{
    QStringList texts;
    for (const Strip::Chip &chip : m_strip->chips)
        texts.append(chip.text);
    return texts;
}

// In this widget's coordinates, so the results shift as the row is scrolled.
QList<QRect> ReplayDetailChips::chipRects() const
{
    QList<QRect> rects;
    for (const Strip::Chip &chip : m_strip->chips)
        rects.append(QRect(m_strip->mapTo(this, chip.place.topLeft()), chip.place.size()));
    return rects;
}

// Call it with the complete list each time. If neither the texts, the button nor the mode changed,
// it returns before any layout work.
void ReplayDetailChips::setChips(const QList<ReplayChip> &chips, bool hasRecord, bool capturing)
{
    QStringList texts;
    for (const ReplayChip &chip : chips)
        texts.append(chip.text());
    bool changed = m_strip->setTexts(texts);
    const bool button = hasRecord && !capturing;
    // Compared before setVisible, which would overwrite the old state.
    changed = changed || button != !m_record->isHidden();
    m_record->setVisible(button);
    m_strip->rowHeight = qRound(wideLayoutScale(windowLayoutSize(this), kRowHeight));
    // m_fresh makes the first call go through the layout setup even when capturing already equals
    // the stored value.
    if (capturing != m_capturing || m_fresh) {
        m_fresh = false;
        changed = true;
        m_capturing = capturing;
        m_strip->wrap = capturing;
        if (capturing) {
            // Wrapped, the strip takes the width it is given and the height its lines need.
            m_scroll->takeWidget();
            // takeWidget hands ownership to the caller; setting the parent gives the strip an
            // owner again.
            m_strip->setParent(this);
            QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            m_strip->setSizePolicy(policy);
            m_column->addWidget(m_strip);
            m_scroll->hide();
        } else {
            m_column->removeWidget(m_strip);
            m_strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            m_scroll->setWidget(m_strip);
            m_scroll->show();
        }
        // Changing a widget's parent hides it, so it has to be shown again.
        m_strip->show();
    }
    if (!changed)
        return;
    if (!m_capturing) {
        // The strip only grows while the view lives: a narrower row would resize the scroll
        // area's content and lay the whole column out again on every reading.
        const QSize wanted(std::max(m_strip->sizeHint().width(), m_strip->width()), m_strip->rowHeight);
        // With a hint of 300 and a current width of 420, the strip stays at 420.
        if (m_strip->size() != wanted)
            m_strip->resize(wanted);
        m_scroll->setFixedHeight(m_strip->rowHeight);
    } else {
        // Tells the column that the height for its width may differ now, so it lays the strip out
        // again.
        m_strip->updateGeometry();
    }
    // Called explicitly because a resize event comes only when the size changes, while new chips
    // need places even at the same size.
    m_strip->arrange(m_strip->width(), true);
}

} // namespace vantorel
