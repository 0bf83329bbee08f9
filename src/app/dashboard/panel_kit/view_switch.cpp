#include "dashboard/panel_kit/view_switch.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>

#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 18;

QString edgeOf(qsizetype index, qsizetype count)
{
    if (count == 1)
        return u"only"_s;
    if (index == 0)
        return u"first"_s;
    return index + 1 == count ? u"last"_s : u"middle"_s;
}
} // namespace

ViewSwitch::ViewSwitch(const QString &key, QList<ViewSwitchOption> options, const QVariant &current,
                       std::function<void(const QVariant &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_current(current)
    , m_onChanged(std::move(onChanged))
    , m_group(new QButtonGroup(this))
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(key);
    // The width it is given decides the labels, so it takes the row and packs to the start.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_group->setExclusive(true);
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        const ViewSwitchOption &option = m_options.at(i);
        auto *button = new QToolButton(this);
        button->setObjectName(key + u':' + option.value.toString());
        button->setCheckable(true);
        button->setProperty(kSegmentedProperty, true);
        button->setProperty("segmentEdge", edgeOf(i, m_options.size()));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setText(option.label);
        button->setToolTip(option.label);
        button->setAccessibleName(option.label);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setCursor(Qt::PointingHandCursor);
        m_group->addButton(button, int(i));
        m_layout->addWidget(button);
    }
    m_layout->addStretch(1);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) { choose(index); });
    restyle();
    setCurrent(current);
}

void ViewSwitch::setLabels(const QStringList &labels)
{
    for (qsizetype i = 0; i < m_options.size() && i < labels.size(); ++i) {
        m_options[i].label = labels.at(i);
        QAbstractButton *button = m_group->button(int(i));
        button->setText(labels.at(i));
        button->setToolTip(labels.at(i));
        button->setAccessibleName(labels.at(i));
    }
    m_iconOnlyMinimum = QSize();
    m_layout->invalidate();
}

QAbstractButton *ViewSwitch::segment(int index) const
{
    return m_group->button(index);
}

void ViewSwitch::setCurrent(const QVariant &current)
{
    m_current = current;
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).value == current) {
            m_group->button(int(i))->setChecked(true);
            return;
        }
    }
    // No segment carries the value: none is shown selected.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}

void ViewSwitch::choose(int index)
{
    // The click has already moved the check: put it back until the panel answers.
    const QVariant value = m_options.at(index).value;
    setCurrent(m_current);
    if (value != m_current && m_onChanged) {
        const auto onChanged = m_onChanged; // the panel may rebuild this switch
        onChanged(value);
    }
}

void ViewSwitch::showLabels(bool show)
{
    if (show == m_showsLabels)
        return;
    m_showsLabels = show;
    for (QAbstractButton *button : m_group->buttons())
        static_cast<QToolButton *>(button)->setToolButtonStyle(show ? Qt::ToolButtonTextBesideIcon
                                                                    : Qt::ToolButtonIconOnly);
    // Now, not at the next layout pass: the segments must fit what they show in this frame.
    m_layout->invalidate();
    m_layout->activate();
}

QSize ViewSwitch::minimumSizeHint() const
{
    // Icons only: the labels come and go with the width, they never ask for it.
    if (!m_showsLabels || !m_iconOnlyMinimum.isValid())
        m_iconOnlyMinimum = m_layout->minimumSize();
    return m_iconOnlyMinimum;
}

void ViewSwitch::resizeEvent(QResizeEvent *event)
{
    showLabels(event->size().width() >= kLabelWidth);
    QWidget::resizeEvent(event);
}

QString segmentedButtonSheet(int padding, int minimumHeight)
{
    const ThemeTokens &theme = appliedTheme();
    // The selected segment is filled instead of ticked; the ends are rounded, the middles square.
    return uR"(
QToolButton[segmented="true"] { background: transparent; color: %1; border: 1px solid %4; border-radius: 0px;
  padding: 2px %6px; min-height: %7px; }
QToolButton[segmented="true"]:checked { background: %2; color: %3; }
QToolButton[segmented="true"]:focus { border-color: %5; }
QToolButton[segmentEdge="first"] { border-top-left-radius: 18px; border-bottom-left-radius: 18px; }
QToolButton[segmentEdge="last"] { border-top-right-radius: 18px; border-bottom-right-radius: 18px; border-left-width: 0px; }
QToolButton[segmentEdge="middle"] { border-left-width: 0px; }
QToolButton[segmentEdge="only"] { border-radius: 18px; }
)"_s.arg(theme.onSurface.name(), theme.secondaryContainer.name(), theme.onSecondaryContainer.name(),
         theme.outline.name(), theme.primary.name(), QString::number(padding), QString::number(minimumHeight));
}

void ViewSwitch::restyle()
{
    const ThemeTokens &theme = appliedTheme();
    for (qsizetype i = 0; i < m_options.size(); ++i)
        m_group->button(int(i))->setIcon(glyphIcon(m_options.at(i).icon, theme.onSurface));
    const QString sheet = segmentedButtonSheet(10, 30);
    // Setting a sheet repolishes, which can change the palette again: set it only when it differs.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

void ViewSwitch::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

} // namespace vantorel
