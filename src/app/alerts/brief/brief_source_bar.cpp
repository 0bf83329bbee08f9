/*
 * Supplies the parts the brief's cards share: the card frame, small labels, side colours and
 * marks, and the source bar with its legend. BriefCard holds one replaceable body; a subclass
 * calls resetBody and fills the column it returns. BriefSourceBar and BriefSourceLegend both walk
 * briefSources with the same gap and equal stretch, so a legend as wide as the bar lines up with
 * its cells. A cell carries its panel's title and side mark as accessible name, while the legend's
 * labels are kept from screen readers.
 */
#include "alerts/brief/brief_source_bar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "alerts/brief/brief_texts.h"
#include "alerts/brief/market_brief_values.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kCellHeight = 32;
constexpr int kBarHeight = 8;
constexpr int kGap = 4;
constexpr int kPadding = 16;

// A source cell: a flat bar in its side's colour across a 32 px tap target.
class SourceCell final : public QAbstractButton
{
public:
    SourceCell(const QColor &color, QWidget *parent)
        : QAbstractButton(parent)
        , m_color(color)
    {
        // Strong focus lets the cell be reached by Tab as well as by click; the 8 px minimum width
        // below lets a row of cells shrink into a narrow card.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kCellHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(8);
    }
    QSize sizeHint() const override { return {32, kCellHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred in the cell: (32 - 8) / 2 leaves 12 px above and below, which stay unpainted but
        // still take clicks.
        const QRectF bar(0, (height() - kBarHeight) / 2.0, width(), kBarHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(bar, kBarHeight / 2.0, kBarHeight / 2.0);
        if (hasFocus()) {
            painter.setPen(QPen(appliedTheme().primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // QAbstractButton handles Space itself; Return and Enter are turned into a click here.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    QColor m_color;
};

// The legend's labels: shown, but not announced.
class LegendLabel final : public QLabel
{
public:
    using QLabel::QLabel;
};

// Hides a label from assistive technology in three ways: no role, an invisible state and empty
// text. The widget itself stays on screen.
class SilentAccessible final : public QAccessibleWidget
{
public:
    explicit SilentAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

// Uses a dynamic_cast because LegendLabel has no Q_OBJECT, so its meta-object names it a plain
// QLabel. Null for other objects leaves them to Qt's other accessibility factories.
QAccessibleInterface *silentLegendFactory(const QString &, QObject *object)
{
    if (auto *label = dynamic_cast<LegendLabel *>(object))
        return new SilentAccessible(label);
    return nullptr;
}
} // namespace

QLabel *briefSectionHeader(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text.toUpper(), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    font.setPointSizeF(font.pointSizeF() * 0.92);
    label->setFont(font);
    label->setProperty("role", u"muted"_s);
    return label;
}

QLabel *briefMutedLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("role", u"muted"_s);
    return label;
}

QFrame *briefDivider(QWidget *parent)
{
    auto *divider = new QFrame(parent);
    divider->setProperty("role", u"divider"_s);
    return divider;
}

BriefCard::BriefCard(const QString &key, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(key);
    setProperty("role", u"card"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(0);
}

// Swaps in an empty body. The old one is hidden at once so that it takes no room, but deleted
// later, so a rebuild can start from a signal of a widget inside it. Callers must drop their own
// pointers into the old body.
QVBoxLayout *BriefCard::resetBody()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    layout()->addWidget(m_body);
    return column;
}

// Takes off the layout's left and right padding. It measures the card and not the body, so it can
// be called before the first resetBody.
int BriefCard::contentWidth() const
{
    return contentsRect().width() - 2 * kPadding;
}

// Takes LONG as rising and SHORT as falling; no side, or any other text, gets the outline colour.
QColor briefSideColor(const std::optional<QString> &side)
{
    const ThemeTokens &theme = appliedTheme();
    const MarketColors market;
    if (side == u"LONG")
        return market.risingColor(theme.success, theme.error);
    if (side == u"SHORT")
        return market.fallingColor(theme.success, theme.error);
    return theme.outlineVariant;
}

QString briefSideMark(const std::optional<QString> &side)
{
    if (side == u"LONG")
        return u"▲"_s;
    if (side == u"SHORT")
        return u"▼"_s;
    return u"–"_s;
}

BriefSourceBar::BriefSourceBar(const QString &prefix, const QJsonObject &row, std::function<void(QString)> onOpen,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(prefix + u"-bar"_s);
    auto *cells = new QHBoxLayout(this);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(kGap);
    for (const QString &panel : briefSources()) {
        const std::optional<QString> side = briefSourceSide(row, panel);
        auto *cell = new SourceCell(briefSideColor(side), this);
        cell->setObjectName(prefix + u"-widget:"_s + panel);
        const QString name = briefText::sourceTitle(panel) + u' ' + briefSideMark(side);
        cell->setAccessibleName(name);
        cell->setToolTip(name);
        // The bar itself inside the cell, keyed for tests that read its colour.
        auto *segment = new QObject(cell);
        segment->setObjectName(prefix + u"-segment:"_s + panel);
        segment->setProperty("color", briefSideColor(side));
        // onOpen and panel are captured by value, as the parameter and the loop variable are gone
        // by the time a click comes.
        connect(cell, &QAbstractButton::clicked, this, [onOpen, panel] {
            if (onOpen)
                onOpen(panel);
        });
        cells->addWidget(cell, 1);
    }
}

BriefSourceLegend::BriefSourceLegend(const QString &prefix, QWidget *parent)
    : QWidget(parent)
{
    // A static initializer runs once per process, so the factory is installed with the first
    // legend and not again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(silentLegendFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(prefix + u"-labels"_s);
    auto *cells = new QHBoxLayout(this);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(kGap);
    for (const QString &panel : briefSources()) {
        auto *label = new LegendLabel(briefText::sourceLabel(panel), this);
        label->setObjectName(prefix + u"-label:"_s + panel);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setProperty("role", u"muted"_s);
        label->setMinimumWidth(8);
        // The label's own width is ignored, so a long word cannot widen its column and push it out
        // of line with the bar.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QFont font = label->font();
        font.setWeight(QFont::Medium);
        font.setPointSizeF(font.pointSizeF() * 0.8);
        label->setFont(font);
        cells->addWidget(label, 1);
    }
}

} // namespace vantorel
