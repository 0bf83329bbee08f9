/*
 * Shows the current section as a custom-drawn drop-down with an optional pin button beside it.
 * Each changed model replaces both controls instead of updating them, and an equal model does
 * nothing. A user's choice is not kept: choose() puts the drop-down back to the model's entry and
 * emits the chosen id, and the owner's next setModel makes the move visible. The closed box and
 * the open list share one painting routine, so their rows look alike.
 */
#include "dashboard/page/compact_section_header.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "dashboard/page/pin_button.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 18;
constexpr int kGap = 10;
constexpr int kPadding = 10;
constexpr int kChevronSize = 20;
// addItem stores the entry id under Qt::UserRole, so the icon needs a role of its own.
constexpr int kGlyphRole = Qt::UserRole + 1;

// Icon, gap and the title on one line; the same row in the list and in the closed drop-down.
void paintEntry(QPainter &painter, const QRect &area, Glyph glyph, const QString &title, bool current,
                const QFont &font)
{
    const ThemeTokens &theme = appliedTheme();
    const QRect iconRect(area.left(), area.top() + (area.height() - kIconSize) / 2, kIconSize, kIconSize);
    glyphIcon(glyph, current ? theme.primary : theme.onSurfaceVariant).paint(&painter, iconRect);
    // QRect::right() is the last pixel inside, hence the + 1. An area from 10 to 109 puts the icon
    // on 10 to 27 and the text at 38 with a width of 72, which ends on 109 again; max() keeps a
    // very narrow area from going negative.
    const QRect textRect(iconRect.right() + 1 + kGap, area.top(), std::max(0, area.right() - iconRect.right() - kGap),
                         area.height());
    painter.setFont(font);
    painter.setPen(theme.onSurface);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(title, Qt::ElideRight, textRect.width()));
}

// Paints the rows of the open list. It must be created with the combo box as its parent, since it
// asks the parent which row is current.
class EntryDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ThemeTokens &theme = appliedTheme();
        // The view uses the same painter for its other rows, so the changed state has to be
        // restored.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor hover = theme.onSurface;
            hover.setAlphaF(0.08f);
            painter->fillRect(option.rect, hover);
        }
        const auto *combo = qobject_cast<const QComboBox *>(parent());
        const bool current = combo && combo->currentIndex() == index.row();
        paintEntry(*painter, option.rect.adjusted(kPadding, 0, -kPadding, 0), Glyph(index.data(kGlyphRole).toInt()),
                   index.data(Qt::DisplayRole).toString(), current, option.font);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        // Adds the 18 for the icon and the 10 for the gap, which the base hint for the bare text
        // does not contain, and keeps rows at least 40 high.
        return {base.width() + kIconSize + kGap, std::max(40, base.height())};
    }
};

// A borderless, dense drop-down that draws its closed state as the current entry's row with a
// chevron; Enter opens the list as Space does.
class SectionCombo final : public QComboBox
{
public:
    explicit SectionCombo(QWidget *parent)
        : QComboBox(parent)
    {
        setItemDelegate(new EntryDelegate(this));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // Repaints the box when the pointer enters or leaves, which the underMouse() test in
        // paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(36);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The list opens under the band rather than over it, as a plain drop-down.
        setStyleSheet(u"QComboBox { border: none; background: transparent; padding: 0px; combobox-popup: 0; }"_s);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            showPopup();
            return;
        }
        QComboBox::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &theme = appliedTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The focus ring's pen is 2 wide and centred on the outline, so an inset of 1 keeps its
        // outer half inside the widget.
        const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (underMouse()) {
            QColor hover = theme.onSurface;
            hover.setAlphaF(0.06f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(hover);
            painter.drawRoundedRect(shape, 8, 8);
        }
        if (hasFocus()) {
            painter.setPen(QPen(theme.primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(shape, 8, 8);
        }
        // At a width of 300 the chevron starts at 300 - 10 - 20 = 270; the title row below then
        // starts at 10 and is 270 - 6 - 10 = 254 wide, leaving 6 free before the chevron.
        const QRect chevron(width() - kPadding - kChevronSize, (height() - kChevronSize) / 2, kChevronSize, kChevronSize);
        glyphIcon(Glyph::KeyboardArrowDown, theme.onSurfaceVariant).paint(&painter, chevron);
        // Without a current entry only the background and the chevron are drawn.
        if (currentIndex() < 0)
            return;
        QFont title = font();
        title.setWeight(QFont::DemiBold);
        paintEntry(painter, QRect(kPadding, 0, chevron.left() - 6 - kPadding, height()),
                   Glyph(currentData(kGlyphRole).toInt()), currentText(), true, title);
    }
};
} // namespace

CompactSectionHeader::CompactSectionHeader(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(u"compact_section_header"_s);
    // The row margins of 4 above and below leave 36, the fixed height of the drop-down.
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row->setContentsMargins(6, 4, 8, 4);
    m_row->setSpacing(4);
}

void CompactSectionHeader::setModel(const QList<HeaderEntry> &entries, const QString &selected, bool pinnable,
                                    bool pinned)
{
    // m_built lets the first call build the controls even if its arguments equal the initial
    // members.
    if (m_built && entries == m_entries && selected == m_selected && pinnable == m_pinnable && pinned == m_pinned)
        return;
    m_built = true;
    m_entries = entries;
    m_selected = selected;
    m_pinnable = pinnable;
    m_pinned = pinned;

    // A rebuild from the header's own controls keeps the keyboard on the same control.
    const QWidget *focused = QApplication::focusWidget();
    const bool comboFocused = focused && focused == m_combo;
    const bool pinFocused = focused && focused == m_pin;
    // The old controls may be inside their own signal: they go when control returns to the loop.
    for (QWidget *old : {static_cast<QWidget *>(m_combo), static_cast<QWidget *>(m_pin)}) {
        if (!old)
            continue;
        m_row->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }

    auto *combo = new SectionCombo(this);
    combo->setObjectName(selected);
    int current = -1;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const HeaderEntry &entry = entries.at(index);
        combo->addItem(entry.title, entry.id);
        combo->setItemData(int(index), int(entry.icon), kGlyphRole);
        if (entry.id == selected)
            current = int(index);
    }
    // Adding the first item makes it current by itself, so -1 must be set explicitly when no entry
    // matches the selected id; the box then shows no title.
    combo->setCurrentIndex(current);
    // Kept for choose(), which returns the drop-down to this entry.
    m_selectedIndex = current;
    combo->setToolTip(current >= 0 ? entries.at(current).title : QString());
    combo->setAccessibleName(combo->toolTip());
    // activated comes only from the user, never from filling or selecting above.
    connect(combo, &QComboBox::activated, this, &CompactSectionHeader::choose);
    m_row->addWidget(combo, 1);
    combo->show();
    m_combo = combo;

    if (pinnable) {
        auto *pin = new PinButton(selected, pinned, this);
        // The id is captured by value because the selected reference may be gone when the button
        // is pressed; the signal names the section this button was built for.
        connect(pin, &PinButton::toggled, this, [this, id = selected] { Q_EMIT pinToggled(id); });
        m_row->addWidget(pin);
        pin->show();
        m_pin = pin;
    }

    if (pinFocused && m_pin)
        m_pin->setFocus(Qt::TabFocusReason);
    else if (comboFocused || pinFocused)
        m_combo->setFocus(Qt::TabFocusReason);
}

QComboBox *CompactSectionHeader::comboBox() const
{
    return m_combo;
}

// With entry 0 selected and entry 2 picked, the box goes back to 0 and sectionChosen carries the
// id of entry 2. Picking the selected entry again emits nothing.
void CompactSectionHeader::choose(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // Copied, because a receiver of the signal may call setModel and replace m_entries while the
    // id is still in use.
    const QString id = m_entries.at(index).id;
    // The drop-down shows the model, not the click: the page's next model moves it.
    {
        // The step back is not a choice, so the drop-down's change signals stay silent for it.
        const QSignalBlocker quiet(m_combo);
        m_combo->setCurrentIndex(m_selectedIndex);
    }
    if (id != m_selected)
        Q_EMIT sectionChosen(id);
}

void CompactSectionHeader::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.fillRect(rect(), theme.surfaceContainerLow);
    // Drawn after the fill, over its bottom pixel row: y = 43 at the fixed height of 44.
    painter.fillRect(QRect(0, height() - 1, width(), 1), theme.outlineVariant);
}

} // namespace vantorel
