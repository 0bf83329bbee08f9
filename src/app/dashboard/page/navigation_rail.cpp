/*
 * Draws the side navigation, either as a narrow strip of icons or as a wider list with titles and
 * pins. setModel() is the way in: it stores the new model, refreshes the header, replaces the rows
 * and then sets or animates the width. Clicks flow the other way as signals, and the rail doesn't
 * alter its own selection, pins or expansion; it waits for the next model. Rows are rebuilt rather
 * than updated, so the previous model is passed along for fades, and keyboard focus is carried
 * over by object name.
 */
#include "dashboard/page/navigation_rail.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/values/ease_out_cubic.h"
#include "dashboard/page/pin_button.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 24;
constexpr int kRowHeight = 48;
// The icon sits 22 from the rail's edge in both widths, so it does not jump when the rail
// expands: content margin 8 plus row padding 14, and centred in a 52-wide collapsed row.
constexpr int kContentMargin = 8;
constexpr int kRowPadding = 14;
constexpr int kTitleGap = 12;
constexpr qreal kRowRadius = 12;

QFont scaledFont(const QFont &base, double logicalSize, int weight)
{
    QFont font = base;
    // pointSizeF() is -1 for a font sized in pixels, hence the fallback of 10. With a 10.5 point
    // base, a logical size of 16 gives 10.5 * 16 / 14 = 12 points.
    const double points = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    // Body text is 14 logical pixels; other sizes are relative so the app's text scale applies.
    font.setPointSizeF(points * logicalSize / 14.0);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// One line of text cut with an ellipsis to the width it gets; its colour comes from the theme
// at paint time, so it follows a theme change.
class ElidedLine final : public QWidget
{
public:
    using Tone = QColor (*)(const ThemeTokens &);

    ElidedLine(const QString &text, Tone tone, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_tone(tone)
    {
        // Ignored lets the layout make the line narrower than its text, so a long title is cut
        // instead of widening the rail.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAccessibleName(text);
    }

    void setText(const QString &text)
    {
        m_text = text;
        // Assistive tools get the full text, even when the drawn line is shortened.
        setAccessibleName(text);
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text), metrics.height()};
    }
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(m_tone(appliedTheme()));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
    }

private:
    QString m_text;
    Tone m_tone;
};

// A section row: icon, and when the rail is expanded the title in up to two lines. `text()`
// holds the title only while it is drawn. Checked while selected; a click does not change that,
// the next model does.
class RailRowButton final : public QAbstractButton
{
public:
    // A row is created anew for each model, so the tint starts from the old selection state and
    // fades to the new one. When the selection moves from A to B, A's new button runs from 1 to 0
    // and B's from 0 to 1.
    RailRowButton(const RailRow &row, bool expanded, bool selected, bool wasSelected, QWidget *parent)
        : QAbstractButton(parent)
        , m_glyph(row.icon)
        , m_expanded(expanded)
        , m_tint(wasSelected ? 1.0 : 0.0)
    {
        setObjectName(u"rail-section:"_s + row.id);
        setCheckable(true);
        setChecked(selected);
        // The empty text makes paintEvent() stop after the icon; a collapsed row still offers its
        // title as tooltip and accessible name.
        setText(expanded ? row.title : QString());
        setToolTip(row.title);
        setAccessibleName(row.title);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(kRowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (wasSelected != selected) {
            // The animation is a child of the row, so a row deleted in the middle of a fade takes
            // it along.
            auto *fade = new QVariantAnimation(this);
            fade->setDuration(200);
            fade->setEasingCurve(easeOutCubic());
            fade->setStartValue(m_tint);
            fade->setEndValue(selected ? 1.0 : 0.0);
            QObject::connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                m_tint = value.toReal();
                update();
            });
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }

    // Puts a widget at the row's right end, where paintEvent() reads its position to end the title
    // before it. Call it once per row at most, since a widget accepts a single layout.
    void setTrailing(QWidget *trailing)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 8, 0);
        row->addStretch(1);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
        m_trailing = trailing;
    }

protected:
    // QAbstractButton calls this on a click to flip a checkable button; doing nothing keeps the
    // check mark with the model.
    void nextCheckState() override {}

    bool event(QEvent *event) override
    {
        // paintEvent() reads underMouse(), so the row has to be repainted when the pointer comes
        // or goes.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            update();
        return QAbstractButton::event(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter activate the row at once and stop here; Space still takes the base
        // class's press and release.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &theme = appliedTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The focus outline is 2 wide and centred on the shape's edge, so an inset of 1 keeps its
        // outer half inside the widget.
        const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);

        QColor fill = theme.primary;
        // A fully selected row gets 14% of the primary colour, one halfway through its fade 7%.
        fill.setAlphaF(float(0.14 * m_tint));
        if (underMouse() || isDown()) {
            QColor hover = theme.onSurface;
            hover.setAlphaF(isDown() ? 0.12f : 0.06f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(hover);
            painter.drawRoundedRect(shape, kRowRadius, kRowRadius);
        }
        painter.setPen(hasFocus() ? QPen(theme.primary, 2) : QPen(Qt::NoPen));
        painter.setBrush(fill);
        painter.drawRoundedRect(shape, kRowRadius, kRowRadius);

        const QColor tone = isChecked() ? theme.primary : theme.onSurfaceVariant;
        // The icon is made again only when its colour changes, through selection or theme.
        // m_iconTone starts as an invalid colour, so the first paint builds it.
        if (tone != m_iconTone) {
            m_icon = glyphIcon(m_glyph, tone);
            m_iconTone = tone;
        }
        const int iconLeft = m_expanded ? kRowPadding : (width() - kIconSize) / 2;
        const QRect iconRect(iconLeft, (height() - kIconSize) / 2, kIconSize, kIconSize);
        m_icon.paint(&painter, iconRect);

        if (text().isEmpty())
            return;
        // QRect::right() is the last pixel inside, hence the + 1. Expanded, the icon covers 14 to
        // 37, so the title starts at 37 + 1 + 12 = 50.
        const int left = iconRect.right() + 1 + kTitleGap;
        // The title ends 4 before a visible trailing widget, otherwise at the row's padding.
        const int right = m_trailing && m_trailing->isVisible() ? m_trailing->geometry().left() - 4 : width() - kRowPadding;
        painter.setPen(isChecked() ? theme.primary : theme.onSurface);
        drawTwoLines(painter, QRect(left, 0, std::max(0, right - left), height()));
    }

private:
    // Lays the title out in at most two lines; what does not fit ends the second in an ellipsis.
    void drawTwoLines(QPainter &painter, const QRect &area)
    {
        const QFontMetrics metrics(font());
        QTextLayout layout(text(), font());
        QTextOption option;
        // Breaks between words where possible and inside a word that is wider than the row.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (int index = 0; index < 2; ++index) {
            // The line is invalid once the text is used up, so a short title yields one entry and
            // is centred as a single line.
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(area.width());
            const QString rest = text().mid(line.textStart());
            // The first line keeps what the layout fitted. The second takes all the remaining
            // text, not just its own share, so that elidedText() can tell something was left out.
            lines << (index == 1 ? metrics.elidedText(rest.trimmed(), Qt::ElideRight, area.width())
                                 : rest.left(line.textLength()).trimmed());
        }
        layout.endLayout();
        const int lineHeight = metrics.height();
        // Centres the block of lines. In a 48 high row with a line height of 18, one line starts
        // at 15 and two start at 6.
        int top = area.top() + (area.height() - lineHeight * int(lines.size())) / 2;
        for (const QString &line : std::as_const(lines)) {
            painter.drawText(QRect(area.left(), top, area.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            top += lineHeight;
        }
    }

    const Glyph m_glyph;
    const bool m_expanded;
    qreal m_tint;
    QIcon m_icon;
    QColor m_iconTone;
    QWidget *m_trailing = nullptr;
};

QString iconButtonSheet(const ThemeTokens &theme)
{
    // The border is 2 wide even when transparent, so gaining focus changes its colour without
    // moving the icon. A radius of 18 is half the button's 36, which makes it round.
    return uR"(QToolButton { border: 2px solid transparent; border-radius: 18px; background: transparent; padding: 0px; }
QToolButton:hover { background-color: rgba(%1, %2, %3, 20); }
QToolButton:focus { border-color: %4; })"_s
        .arg(theme.onSurface.red())
        .arg(theme.onSurface.green())
        .arg(theme.onSurface.blue())
        .arg(theme.primary.name());
}
// A thin bar over the rail's surface, so a long list keeps most of the narrow width.
QString scrollBarSheet(const ThemeTokens &theme)
{
    // Giving the add-line and sub-line parts no height removes the arrow buttons at the ends.
    return uR"(QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 0px; }
QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; })"_s
        .arg(theme.outline.name());
}
} // namespace

NavigationRail::NavigationRail(QWidget *parent)
    : QWidget(parent)
    , m_header(new QWidget(this))
    , m_toggle(new QToolButton(m_header))
    , m_scroll(new QScrollArea(this))
    , m_widthAnimation(new QPropertyAnimation(this, "railWidth", this))
{
    setObjectName(u"navigation_rail"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(collapsedWidth);

    // Keep this an ElidedLine: refreshChrome() casts m_title to that type without a check.
    m_title = new ElidedLine(QString(), [](const ThemeTokens &t) { return t.onSurface; }, m_header);
    m_toggle->setObjectName(u"navigation_rail_toggle"_s);
    m_toggle->setAutoRaise(true);
    m_toggle->setFocusPolicy(Qt::TabFocus);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setIconSize(QSize(kIconSize, kIconSize));
    m_toggle->setFixedSize(36, 36);
    m_toggle->installEventFilter(this);
    connect(m_toggle, &QToolButton::clicked, this, &NavigationRail::toggleRequested);

    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setSpacing(8);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_toggle);
    // Leaves exactly the button's 36 after the margins of 10 above and below that refreshChrome()
    // sets.
    m_header->setFixedHeight(56);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_scroll, 1);

    m_widthAnimation->setDuration(220);
    m_widthAnimation->setEasingCurve(easeOutCubic());
    // While the width moves the rows keep their final width and are clipped, instead of
    // squeezing their titles; afterwards they follow the viewport again.
    connect(m_widthAnimation, &QPropertyAnimation::finished, this, [this] {
        if (QWidget *content = m_scroll->widget())
            content->setMinimumWidth(0);
    });
    // No model exists yet, so this sets up the header in its collapsed form, matching the width
    // set above.
    refreshChrome();
}

void NavigationRail::setModel(const RailModel &model)
{
    // An equal model leaves the rows alone, which also spares their running fades and the scroll
    // position.
    if (m_model && *m_model == model)
        return;
    const std::optional<RailModel> previous = m_model;
    // Must be stored before the two calls below: refreshChrome() reads it and rebuildRows()
    // dereferences it.
    m_model = model;
    refreshChrome();
    rebuildRows(previous);
    const int target = model.expanded ? expandedWidth : collapsedWidth;
    // The first model takes its width at once. Later ones animate, and only if the expanded state
    // changed; the rows are already rebuilt by then, so animateWidth() can hold the new content at
    // the target width.
    if (!previous) {
        m_widthAnimation->stop();
        setRailWidth(target);
    } else if (previous->expanded != model.expanded) {
        animateWidth(target);
    }
}

void NavigationRail::setRailWidth(int width)
{
    setFixedWidth(width);
}

void NavigationRail::animateWidth(int target)
{
    m_widthAnimation->stop();
    if (QWidget *content = m_scroll->widget())
        content->setMinimumWidth(target);
    // Starting from the present width lets a toggle in mid-animation turn around where it is
    // instead of jumping to an end.
    m_widthAnimation->setStartValue(width());
    m_widthAnimation->setEndValue(target);
    m_widthAnimation->start();
}

void NavigationRail::refreshChrome()
{
    const bool expanded = m_model && m_model->expanded;
    const ThemeTokens &theme = appliedTheme();
    const AppLocalizations &l10n = AppLocalizations::current();
    static_cast<ElidedLine *>(m_title)->setText(
        l10n.pick(u"Insights workspace", u"Ruang kerja wawasan", u"分析工作区", u"分析工作區"));
    m_title->setFont(scaledFont(font(), 16, 600));
    m_title->setVisible(expanded);
    m_toggle->setIcon(glyphIcon(expanded ? Glyph::KeyboardDoubleArrowLeft : Glyph::KeyboardDoubleArrowRight,
                                theme.onSurfaceVariant));
    const QString tip = expanded
        ? l10n.pick(u"Collapse sidebar navigation", u"Kuncupkan navigasi sisi", u"收起侧边导航", u"收合側邊導覽")
        : l10n.pick(u"Expand sidebar navigation", u"Kembangkan navigasi sisi", u"展开侧边导航", u"展開側邊導覽");
    m_toggle->setToolTip(tip);
    m_toggle->setAccessibleName(tip);
    // Restyling sends a palette change of its own; only a new theme restyles.
    const QString sheet = iconButtonSheet(theme);
    if (m_toggle->styleSheet() != sheet)
        m_toggle->setStyleSheet(sheet);
    const QString scrollSheet = scrollBarSheet(theme);
    if (m_scroll->styleSheet() != scrollSheet)
        m_scroll->setStyleSheet(scrollSheet);

    auto *row = static_cast<QHBoxLayout *>(m_header->layout());
    // Collapsed, the button alone is centred in the strip.
    row->setContentsMargins(expanded ? kContentMargin + kRowPadding : 0, 10, expanded ? 10 : 0, 10);
    // The empty alignment clears the centring left from a collapsed state.
    row->setAlignment(m_toggle, expanded ? Qt::Alignment() : Qt::AlignHCenter);
}

void NavigationRail::rebuildRows(const std::optional<RailModel> &previous)
{
    const RailModel &model = *m_model;
    // A rebuild from a row's own click must keep the keyboard where it was.
    QString focusKey;
    if (QWidget *old = m_scroll->widget()) {
        // Has to be read before the old rows are taken out below, as hiding them loses the focus.
        if (QWidget *focused = QApplication::focusWidget(); focused && old->isAncestorOf(focused))
            focusKey = focused->objectName();
    }

    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kContentMargin, 4, kContentMargin, 12);
    column->setSpacing(2);
    for (qsizetype index = 0; index < model.groups.size(); ++index) {
        const RailGroup &group = model.groups.at(index);
        // Collapsed, a divider stands in for the group title; the first group needs none above it.
        if (!model.expanded && index > 0) {
            auto *divider = new QFrame(content);
            divider->setFrameShape(QFrame::HLine);
            column->addSpacing(6);
            column->addWidget(divider);
            column->addSpacing(6);
        }
        if (model.expanded) {
            auto *title = new ElidedLine(group.title.toUpper(), [](const ThemeTokens &t) {
                QColor tone = t.onSurfaceVariant;
                tone.setAlphaF(0.7f);
                return tone;
            }, content);
            title->setFont(scaledFont(font(), 11, 500));
            title->setContentsMargins(kRowPadding, index > 0 ? 12 : 4, 0, 4);
            // Computed from the font and margins, so it has to follow both. With a text height of
            // 15 the first title is 15 + 4 + 4 = 23 high and later ones 15 + 12 + 4 = 31.
            title->setFixedHeight(title->fontMetrics().height() + title->contentsMargins().top() + 4);
            column->addWidget(title);
        }
        for (const RailRow &row : group.rows) {
            const bool selected = row.id == model.selected;
            // Without a previous model both flags agree, so the first rows appear in their final
            // tint with no fade.
            const bool wasSelected = previous ? row.id == previous->selected : selected;
            auto *button = new RailRowButton(row, model.expanded, selected, wasSelected, content);
            // The handler keeps its own copy of the id, because answering the signal may replace
            // the model that row belongs to.
            connect(button, &QAbstractButton::clicked, this, [this, id = row.id] { Q_EMIT sectionChosen(id); });
            const bool pinned = model.pinned.contains(row.id);
            // Pins appear only in the expanded rail, on rows that allow one and are either
            // selected or already pinned.
            if (model.expanded && row.pinnable && (selected || pinned)) {
                auto *pin = new PinButton(row.id, pinned, button);
                connect(pin, &PinButton::toggled, this, [this, id = row.id] { Q_EMIT pinToggled(id); });
                button->setTrailing(pin);
            }
            column->addWidget(button);
        }
    }
    column->addStretch(1);

    // The old rows may be inside their own click: they go when control returns to the loop.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // Rows rebuilt while the width is still moving get the width it is heading for, as the ones
    // they replace had.
    if (m_widthAnimation->state() == QAbstractAnimation::Running)
        content->setMinimumWidth(m_widthAnimation->endValue().toInt());
    m_scroll->setWidget(content);
    // The scroll area fills its widget with the window colour; the rail's own surface shows.
    content->setAutoFillBackground(false);

    if (!focusKey.isEmpty()) {
        QWidget *target = content->findChild<QWidget *>(focusKey);
        // A pin may be gone after the rebuild, for instance when an unselected row was unpinned.
        // Focus then goes to its row: the prefix is 11 characters long, so "pin-widget:abc" leads
        // to "rail-section:abc".
        if (!target && focusKey.startsWith(u"pin-widget:"_s))
            target = content->findChild<QWidget *>(u"rail-section:"_s + focusKey.mid(11));
        if (target)
            target->setFocus(Qt::TabFocusReason);
    }
}

// Makes Return and Enter press the toggle, as they do on the rows. Returning true ends the key
// event here, so the button doesn't handle it as well.
bool NavigationRail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toggle && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_toggle->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationRail::changeEvent(QEvent *event)
{
    // The toggle's arrow is drawn in a theme colour; the rows read theirs when they paint.
    if (event->type() == QEvent::PaletteChange)
        refreshChrome();
    QWidget::changeEvent(event);
}

void NavigationRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Paints the surface that shows behind the rows, reading the theme at each paint so that no
    // colour needs to be stored.
    painter.fillRect(rect(), appliedTheme().surfaceContainer);
}

} // namespace vantorel
