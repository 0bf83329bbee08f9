/*
 * Builds a modal dialog whose controls are drawn from a shared IndicatorSelection and write
 * straight back to it. A click calls the selection, its changed signal runs rebuild, and rebuild
 * replaces the scroll area's whole content, so the controls hold no state of their own. Focus and
 * scroll position are carried across that swap by object name and by value. From the first show
 * until destruction the sheet also filters the application's events, to close on a press in its
 * parent's window. openIndicatorsDialog makes the sheet and waits on the current Navigator to show
 * it.
 */
#include "chart/indicators/indicators_sheet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/chart_texts.h"
#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/indicator_texts.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/check_box.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kContentWidth = 420;

QLabel *styledLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}
} // namespace

IndicatorsSheet::IndicatorsSheet(IndicatorSelection &selection, QWidget *parent)
    : QDialog(parent), m_selection(selection)
{
    setObjectName(u"price-indicators-sheet"_s);
    setWindowTitle(indicatorText::indicators());
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 12, 12);
    auto *title = new QLabel(indicatorText::indicators(), this);
    title->setObjectName(u"price-indicators-sheet-title"_s);
    title->setStyleSheet(u"font-weight:700;font-size:18px;"_s);
    layout->addWidget(title);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar's width is added on top, so the content still gets its full 420 pixels when the
    // vertical bar is showing; the horizontal bar is off and could not make up a shortfall.
    m_scroll->setFixedWidth(kContentWidth + m_scroll->verticalScrollBar()->sizeHint().width());
    layout->addWidget(m_scroll, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(chartText::done(), QDialogButtonBox::AcceptRole);
    done->setObjectName(u"price-indicators-done"_s);
    done->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    connect(&m_selection, &IndicatorSelection::changed, this, &IndicatorsSheet::rebuild);
    // The chart may close under the sheet; the sheet goes with it.
    connect(&m_selection, &QObject::destroyed, this, &QDialog::reject);
    // The first fill comes last because rebuild reads and fills m_scroll, which must exist by
    // then.
    rebuild();
}

IndicatorsSheet::~IndicatorsSheet()
{
    // The flag is set in showEvent, so a sheet that was never shown has no filter to take off.
    if (m_watchingOutside)
        qApp->removeEventFilter(this);
}

void IndicatorsSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The scroll area asks for the window's height less 200, kept between 240 and 620: a window
    // 700 high gives 500, one 400 high gives 240, one 1000 high gives 620. Without a parent the
    // minimum stays as it was.
    if (QWidget *window = parentWidget() ? parentWidget()->window() : nullptr)
        m_scroll->setMinimumHeight(std::clamp(window->height() - 200, 240, 620));
    // Installed after the window's input block, so this one sees a click on the window first.
    if (!m_watchingOutside) {
        qApp->installEventFilter(this);
        m_watchingOutside = true;
    }
}

bool IndicatorsSheet::eventFilter(QObject *watched, QEvent *event)
{
    // As a filter on the application this sees events for all kinds of objects, so the widget
    // check must come before the cast. The visibility check stops a sheet that is closed but not
    // yet destroyed from swallowing presses.
    if (event->type() == QEvent::MouseButtonPress && isVisible() && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        // A press counts as outside when it lands in the parent's own top-level window. Popups and
        // other windows have a different window() and keep their clicks.
        if (widget->window() != this && parentWidget() && widget->window() == parentWidget()->window()) {
            accept();
            // The press is consumed, so the click that closes the sheet does not also act on the
            // widget beneath it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void IndicatorsSheet::rebuild()
{
    // Focus is remembered by object name because the widget itself is about to be replaced. Names
    // are built from the indicator id or the preset's index, so the new control carries the same
    // one. If "Done" has the focus, its name is not found in the new content and the focus stays
    // where it is.
    const QString focused = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget())
                                ? QApplication::focusWidget()->objectName()
                                : QString();
    const int scroll = m_scroll->verticalScrollBar()->value();
    const ThemeTokens &theme = appliedTheme();
    const AppLanguage language = currentAppLanguage();
    const IndicatorSelection &s = m_selection;

    // Made without a parent, since the scroll area takes ownership in setWidget. The new content
    // is filled completely before the old one is taken out.
    auto *content = new QWidget();
    content->setObjectName(u"price-indicators-sheet-content"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 14);
    column->setSpacing(0);
    const QString secondary = u"color:%1;font-size:12px;"_s.arg(theme.onSurfaceVariant.name());
    column->addWidget(styledLabel(indicatorText::chartStyle(), u"font-weight:600;font-size:14px;"_s, content));
    column->addSpacing(8);
    column->addWidget(presetSelector(content));
    column->addSpacing(6);
    QLabel *hint = styledLabel(indicatorText::presetHint(s.detectChartPreset()), secondary, content);
    hint->setObjectName(u"price-chart-preset-hint"_s);
    column->addWidget(hint);
    column->addSpacing(12);
    column->addWidget(styledLabel(indicatorText::generalHint(), secondary, content));

    // Worked out once for all rows, since it depends on the number of pins and not on the row's
    // own id.
    const bool pinLimitReached = s.currentIndicatorShortcuts().size() >= kMaxIndicatorShortcuts;
    const QStringList offered = s.availableIndicatorIds();
    for (const IndicatorGroup &group : indicatorGroups()) {
        QLabel *title = styledLabel(indicatorGroupTitle(group.key, language),
                                    u"font-weight:600;font-size:13px;padding:12px 4px 4px 4px;"_s, content);
        title->setObjectName(u"price-indicator-group:"_s + group.key);
        column->addWidget(title);
        // The group decides the order of the rows; the offered list just filters them.
        for (const QString &id : group.members) {
            if (offered.contains(id))
                column->addWidget(settingRow(id, pinLimitReached, content));
        }
    }
    // The stretch takes up spare height, so a short list stays at the top instead of spreading
    // out.
    column->addStretch(1);

    // The rebuild may be running inside a click handler of a control in the old content. setWidget
    // would delete that content at once, so it is taken out first and deleted later, when control
    // is back in the event loop.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(content);
    // The scroll bar clamps the value to its range, so an old position beyond the end of shorter
    // content is harmless.
    m_scroll->verticalScrollBar()->setValue(scroll);
    // The control that had the keys keeps them, so Tab and Space go on from it.
    if (!focused.isEmpty()) {
        if (auto *again = content->findChild<QWidget *>(focused))
            again->setFocus(Qt::TabFocusReason);
    }
}

// Makes a row of joined buttons, one for each preset, and ticks the one that matches the selection
// as it stands now. The chosen preset is not stored here: it is detected again on each rebuild.
QWidget *IndicatorsSheet::presetSelector(QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    auto *selector = new QWidget(parent);
    selector->setObjectName(u"price-chart-preset"_s);
    auto *row = new QHBoxLayout(selector);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const std::optional<ChartPreset> detected = m_selection.detectChartPreset();
    const QList<ChartPreset> &presets = chartPresets();
    for (int i = 0; i < presets.size(); ++i) {
        const ChartPreset preset = presets.at(i);
        auto *segment = new QPushButton(chartPresetLabel(preset, currentAppLanguage()), selector);
        segment->setObjectName(u"price-chart-preset:"_s + QString::number(i));
        segment->setCheckable(true);
        // With no preset detected the optional is empty and equals none of them, so no segment is
        // ticked.
        segment->setChecked(detected == preset);
        segment->setFocusPolicy(Qt::StrongFocus);
        // Only the outer corners are round, so the segments read as one bar. With three presets,
        // the first gets 16px on the left, the last 16px on the right and the middle one none; a
        // single preset gets both.
        const QString left = i == 0 ? u"16px"_s : u"0"_s;
        const QString right = i == presets.size() - 1 ? u"16px"_s : u"0"_s;
        segment->setStyleSheet(
            u"QPushButton{border:1px solid %1;border-top-left-radius:%2;border-bottom-left-radius:%2;"
            u"border-top-right-radius:%3;border-bottom-right-radius:%3;padding:6px 14px;color:%4;background:transparent;}"
            u"QPushButton:checked{background:%5;color:%6;}QPushButton:focus{border-color:%7;}"_s.arg(theme.outline.name(), left, right, theme.onSurface.name(),
                                                                                         theme.secondaryContainer.name(),
                                                                                         theme.onSecondaryContainer.name(),
                                                                                         theme.primary.name()));
        connect(segment, &QPushButton::clicked, this, [this, preset, segment](bool checked) {
            // Taking the selection away from the chosen style changes nothing.
            if (!checked) {
                // The button has already unticked itself by the time clicked arrives. setChecked
                // does not emit clicked, so this does not enter the handler again.
                segment->setChecked(true);
                return;
            }
            m_selection.applyChartPreset(preset);
        });
        row->addWidget(segment);
    }
    row->addStretch(1);
    return selector;
}

// Builds the row for one indicator: tick box, label and pin. The state shown is a snapshot, but
// the click handlers capture the id and ask the selection afresh.
QWidget *IndicatorsSheet::settingRow(const QString &id, bool pinLimitReached, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    const AppLanguage language = currentAppLanguage();
    const IndicatorSelection &s = m_selection;
    auto *rowWidget = new QWidget(parent);
    rowWidget->setObjectName(u"price-indicator-setting:"_s + id);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);

    auto *box = new CheckBox(rowWidget);
    box->setObjectName(u"price-indicator-check:"_s + id);
    box->setChecked(s.isLit(id));
    const QString shortLabel = indicatorShortLabel(id, language);
    box->setAccessibleName(shortLabel);
    connect(box, &QCheckBox::clicked, this, [this, id, box](bool checked) {
        // The tick follows the selection: a locked id stays unticked.
        box->setChecked(m_selection.isLit(id));
        // Passes on the state the click asked for, which has to come from the argument because the
        // box was just set back. If the selection accepts it, the rebuild draws the new tick.
        m_selection.toggleIndicator(id, checked);
    });
    row->addWidget(box);

    // The label is rich text, so both names are escaped; otherwise a "<" or "&" in one would be
    // read as markup. An id without a display name shows its short label alone.
    QString text = u"<span style=\"font-weight:600;\">%1</span>"_s.arg(shortLabel.toHtmlEscaped());
    if (const std::optional<QString> name = indicatorDisplayName(id, language))
        text += u" · <span style=\"color:%1;font-size:12px;\">%2</span>"_s.arg(theme.onSurfaceVariant.name(),
                                                                              name->toHtmlEscaped());
    auto *label = new QLabel(text, rowWidget);
    label->setObjectName(u"price-indicator-label:"_s + id);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setToolTip(indicatorHelpText(id, language).value_or(QString()));
    row->addWidget(label, 1);

    const bool pinned = s.currentIndicatorShortcuts().contains(id);
    auto *pin = new QToolButton(rowWidget);
    pin->setObjectName(u"price-indicator-pin:"_s + id);
    pin->setAutoRaise(true);
    pin->setCheckable(true);
    pin->setChecked(pinned);
    // Click focus is included so that a pin pressed with the mouse holds the focus when the
    // rebuild looks for it.
    pin->setFocusPolicy(Qt::StrongFocus);
    pin->setIcon(glyphIcon(pinned ? Glyph::PushPin : Glyph::PushPinOutlined,
                           pinned ? theme.primary : theme.onSurfaceVariant));
    pin->setIconSize(QSize(18, 18));
    // A transparent border keeps the size steady when the focus ring appears.
    pin->setStyleSheet(u"QToolButton{border:1px solid transparent;border-radius:4px;background:transparent;padding:3px;}"
                       u"QToolButton:focus{border-color:%1;}"_s.arg(theme.primary.name()));
    pin->setToolTip(indicatorText::showAsShortcut());
    pin->setAccessibleName(indicatorText::showAsShortcut());
    // At the limit a pinned row keeps its button enabled, or there would be no way here to free a
    // place.
    pin->setEnabled(pinned || !pinLimitReached);
    connect(pin, &QToolButton::clicked, this, [this, id] { m_selection.toggleIndicatorShortcut(id); });
    row->addWidget(pin);
    return rowWidget;
}

// Without a current Navigator this completes at once and no sheet is made. The sheet keeps a
// reference to the selection, not a copy, and closes itself if the selection is destroyed first.
QCoro::Task<> openIndicatorsDialog(IndicatorSelection &selection)
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    co_await navigator->showSheet(new IndicatorsSheet(selection));
}

} // namespace vantorel
