/*
 * Builds and refreshes one indicator sub-panel: a header row of action buttons and a coloured
 * readout, a status line that hides when it has no text, and a chart drawn in a pane of the shared
 * model. The constructor sets up the fixed frame; each present() then feeds the new description to
 * the assembler, rebuilds the buttons if the header state changed, and updates the texts. Clicks
 * and handle drags only call the PanelHeaderActions callbacks, so the owner decides what moving,
 * removing or full screen means. The pane is added under the panel id on construction and removed
 * under the same id on destruction.
 */
#include "chart/indicators/indicator_panel_widget.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/text_runs_label.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/panel_frame_texts.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Two columns of three dots.
QIcon dragDotsIcon(const QColor &colour, int side)
{
    // With a pixel ratio of 2 the painter works in coordinates from 0 to side while the buffer has
    // twice the pixels: side 16 gives a 32 by 32 pixmap.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // For side 20 the radius is 2, the columns are centred at x 7.6 and 12.4, and the rows at y 5,
    // 10 and 15.
    const double r = side / 10.0;
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 3; ++row)
            painter.drawEllipse(QPointF(side * (0.38 + 0.24 * column), side * (0.25 + 0.25 * row)), r, r);
    }
    return QIcon(pixmap);
}

// The drag handle reports its press and its release at global heights.
class DragHandleFilter final : public QObject
{
public:
    // The handle button is passed as parent, so the filter dies with its button; it works on its
    // own copy of the callbacks.
    DragHandleFilter(const PanelHeaderActions &actions, QObject *parent) : QObject(parent), m_actions(actions) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Swallowing the left press and its release keeps the button from treating them as a
        // click. Events outside a drag pass on to the button as usual.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            m_dragging = true;
            static_cast<QWidget *>(watched)->setCursor(Qt::ClosedHandCursor);
            if (m_actions.dragStarted)
                m_actions.dragStarted(qRound(mouse->globalPosition().y()));
            return true;
        }
        case QEvent::MouseMove:
            // Moves are swallowed during a drag only, so that plain hovering still reaches the
            // button.
            return m_dragging;
        case QEvent::MouseButtonRelease:
            // A release with no drag begun here, such as that of a right click, must not report an
            // end without a start.
            if (!m_dragging)
                break;
            m_dragging = false;
            static_cast<QWidget *>(watched)->setCursor(Qt::OpenHandCursor);
            if (m_actions.dragEnded)
                m_actions.dragEnded(qRound(static_cast<QMouseEvent *>(event)->globalPosition().y()));
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    PanelHeaderActions m_actions;
    bool m_dragging = false;
};

// Maps readout pieces to label runs one for one, in order. An invalid colour becomes an empty
// optional, so the run carries no colour of its own.
QList<TextRun> runsOf(const QList<ReadoutPiece> &pieces, double fontSize)
{
    QList<TextRun> runs;
    for (const ReadoutPiece &piece : pieces)
        runs.append(TextRun{piece.text, piece.colour.isValid() ? std::optional(piece.colour) : std::nullopt,
                            piece.bold ? QFont::DemiBold : QFont::Normal, fontSize});
    return runs;
}

} // namespace

IndicatorPanelWidget::IndicatorPanelWidget(ChartModel &model, const QString &panelId, PanelHeaderActions actions,
                                           QWidget *parent)
    : QWidget(parent), m_model(&model), m_panelId(panelId), m_actions(std::move(actions))
{
    setObjectName(u"price-"_s + panelId + u"-panel"_s);
    // The pane has to exist first: the assembler and the chart widget are both constructed on a
    // reference to it.
    m_pane = &model.addPane(panelId);
    m_assembler = std::make_unique<IndicatorPanelAssembler>(model, *m_pane);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 4, 0, 6);
    outer->setSpacing(0);
    m_headerRow = new QWidget(this);
    m_headerLayout = new QHBoxLayout(m_headerRow);
    m_headerLayout->setContentsMargins(50, 0, 14, 0);
    m_headerLayout->setSpacing(4);
    // The box gets no layout here; rebuildHeader() makes a new one each time it runs.
    m_actionsBox = new QWidget(m_headerRow);
    m_headerLayout->addWidget(m_actionsBox, 0, Qt::AlignVCenter);
    m_readout = new TextRunsLabel(m_headerRow);
    m_readout->setObjectName(u"price-"_s + panelId + u"-reading"_s);
    // The panel's name stays beside the header's buttons, the edit mode's three included.
    m_readout->setKeepsFirstRun(true);
    m_headerLayout->addWidget(m_readout, 1, Qt::AlignVCenter);
    outer->addWidget(m_headerRow);

    m_condition = new QLabel(this);
    m_condition->setObjectName(u"price-"_s + panelId + u"-condition"_s);
    // Plain text keeps characters such as < in a status message from being read as markup.
    m_condition->setTextFormat(Qt::PlainText);
    m_condition->setContentsMargins(50, 0, 14, 0);
    m_condition->hide();
    outer->addWidget(m_condition);
    outer->addSpacing(2);

    m_chartBox = new QWidget(this);
    auto *chartLayout = new QHBoxLayout(m_chartBox);
    chartLayout->setContentsMargins(8, 0, 14, 0);
    m_chart = new ChartPaneWidget(*m_pane, m_chartBox);
    m_chart->setObjectName(u"price-"_s + panelId + u"-chart"_s);
    chartLayout->addWidget(m_chart);
    // The stretch of 1 gives the chart the height that the header and the status line leave over.
    outer->addWidget(m_chartBox, 1);
}

IndicatorPanelWidget::~IndicatorPanelWidget()
{
    // The pane's widget goes before the pane, and the views before the pane is removed.
    delete m_chart;
    m_chart = nullptr;
    // Reset by hand because members are destroyed only after this body, which would be after
    // removePane().
    m_assembler.reset();
    // The guarded pointer is null if the model went first; then there is no pane left to remove.
    if (m_model)
        m_model->removePane(m_panelId);
}

ChartPane &IndicatorPanelWidget::pane() const
{
    return *m_pane;
}

void IndicatorPanelWidget::setChartInsets(int left, int right)
{
    m_chartBox->layout()->setContentsMargins(left, 0, right, 0);
}

void IndicatorPanelWidget::setHeaderTrailing(QWidget *trailing)
{
    // Setting the same widget again must stop here, as the delete below would destroy the very
    // widget being set.
    if (m_trailing == trailing)
        return;
    // The panel owns its trailing element and deletes the old one at once, so it must not be
    // replaced from inside its own event handler.
    delete m_trailing;
    m_trailing = trailing;
    // The stretch that follows a trailing element goes with it.
    for (int i = m_headerLayout->count() - 1; i >= 0; --i) {
        // Walking from the end keeps the indices still to be visited valid when an item is taken
        // out.
        if (m_headerLayout->itemAt(i)->spacerItem())
            delete m_headerLayout->takeAt(i);
    }
    // With a trailing element the readout gives up its stretch to the spacer added after that
    // element, so the element sits right beside the text instead of at the far edge.
    m_headerLayout->setStretchFactor(m_readout, trailing ? 0 : 1);
    if (trailing) {
        trailing->setParent(m_headerRow);
        m_headerLayout->addWidget(trailing, 0, Qt::AlignVCenter);
        m_headerLayout->addStretch(1);
        trailing->show();
    }
}

// Shows a new description. It may be called often, also when the pointer enters another panel, so
// names, runs, tooltip and buttons are touched only if they differ.
void IndicatorPanelWidget::present(IndicatorPanelChart chart, const PanelChartFrame &frame,
                                   const PanelHeaderState &header, const QColor &readoutColour, double readoutFontSize)
{
    const PanelPadding padding = panelPadding(frame.wide);
    layout()->setContentsMargins(0, static_cast<int>(padding.top), 0, static_cast<int>(padding.bottom));
    m_headerLayout->setContentsMargins(static_cast<int>(padding.left), 0, static_cast<int>(padding.right), 0);
    m_condition->setContentsMargins(static_cast<int>(padding.left), 0, static_cast<int>(padding.right), 0);
    m_assembler->sync(chart, frame);
    // Rebuilding only on a difference keeps the focus on a button and a drag in progress alive
    // through ordinary updates. The state is empty before the first call, which therefore builds
    // the header.
    if (!m_header || !(*m_header == header))
        rebuildHeader(header);

    // Without a key of its own the readout returns to the name the constructor gave it.
    const QString key = chart.readoutKey.isEmpty() ? u"price-"_s + m_panelId + u"-reading"_s : chart.readoutKey;
    if (m_readout->objectName() != key)
        m_readout->setObjectName(key);
    const QList<TextRun> runs = runsOf(panelReadoutText(chart, frame.readoutIndex, readoutColour), readoutFontSize);
    if (runs != m_readout->runs())
        m_readout->setRuns(runs);
    if (m_readout->toolTip() != chart.helpText)
        m_readout->setToolTip(chart.helpText);

    m_condition->setVisible(!chart.conditionText.isEmpty());
    if (!chart.conditionText.isEmpty()) {
        m_condition->setText(chart.conditionText);
        QFont font = m_condition->font();
        font.setPointSizeF(readoutFontSize);
        font.setWeight(QFont::DemiBold);
        m_condition->setFont(font);
        // HexArgb writes the alpha as well, so a translucent colour stays translucent in the style
        // sheet.
        m_condition->setStyleSheet(u"color: %1;"_s.arg(chart.conditionColor.name(QColor::HexArgb)));
    }
    // Moved last, since the steps above still read the chart; description() hands it out until the
    // next call.
    m_description = std::move(chart);
}

// Appends a button to the current row, so rebuildHeader() must have made the layout first, and the
// order of calls is the order on screen. The buttons show icons only, so the tip also serves as
// the accessible name.
QToolButton *IndicatorPanelWidget::headerButton(const QString &key, const QString &tip, int side)
{
    auto *button = new EnterToolButton(m_actionsBox);
    button->setObjectName(key);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(side, side);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    m_actionsBox->layout()->addWidget(button);
    // Made after the header was shown: shown now, not a turn of the event loop later.
    button->show();
    return button;
}

void IndicatorPanelWidget::rebuildHeader(const PanelHeaderState &header)
{
    m_header = header;
    // Hiding a focused button would pass the focus on from inside this rebuild, and the widget
    // that takes it can scroll the panels and delete this one. The area gives the focus back.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_actionsBox->isAncestorOf(focus))
        focus->clearFocus();
    // Later, not now: a key press that led here may still be inside one of these buttons.
    for (QWidget *old : m_actionsBox->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The old button lives until the event loop deletes it; without its name, a search by key
        // finds the new one.
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    // A widget takes no second layout while it has one, so the old must go first. On the first
    // call this deletes null, which does nothing.
    delete m_actionsBox->layout();
    auto *row = new QHBoxLayout(m_actionsBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(header.mode == PanelHeaderState::Mode::Edit ? 2 : 4);
    if (header.index < 0) {
        m_actionsBox->hide();
        return;
    }
    m_actionsBox->show();
    const AppLanguage language = header.language;
    const QString &id = m_panelId;
    const int side = panelHeaderButtonSize(header.wide);
    const int icon = panelHeaderIconSize(header.wide);
    if (header.mode == PanelHeaderState::Mode::Edit) {
        struct Item
        {
            QString action;
            QString tip;
            Glyph glyph;
            bool enabled;
            std::function<void()> run;
        };
        // The arrows go off at the ends: at index 0 of 3 only down works, at index 2 only up, and
        // a single panel has neither.
        const Item items[] = {
            {u"up"_s, panelText::moveUp(language), Glyph::KeyboardArrowUp, header.index > 0, m_actions.moveUp},
            {u"down"_s, panelText::moveDown(language), Glyph::KeyboardArrowDown, header.index < header.count - 1,
             m_actions.moveDown},
            {u"remove"_s, panelText::removePanel(language), Glyph::Close, true, m_actions.remove},
        };
        for (const Item &item : items) {
            // The keys have the form price-panel-up:id. The area builds the same strings to find a
            // button again after a rebuild, so both sides must change together.
            QToolButton *button = headerButton(u"price-panel-"_s + item.action + u':' + id, item.tip, kPanelMenuButtonSize);
            button->setIcon(glyphIcon(item.glyph, header.iconColour));
            button->setIconSize(QSize(20, 20));
            button->setEnabled(item.enabled);
            // Copied because the item array is gone by the time the button is clicked.
            const auto run = item.run;
            connect(button, &QToolButton::clicked, this, [run] {
                if (run)
                    run();
            });
        }
        return;
    }
    // Full screen and edit mode have no drag handle; edit mode has the arrows for moving instead.
    if (header.mode == PanelHeaderState::Mode::Normal) {
        QToolButton *drag = headerButton(u"price-panel-drag:"_s + id, panelText::dragToReorder(language), side);
        drag->setIcon(dragDotsIcon(header.iconColour, header.wide ? 16 : 20));
        drag->setIconSize(header.wide ? QSize(16, 16) : QSize(20, 20));
        drag->setCursor(Qt::OpenHandCursor);
        drag->installEventFilter(new DragHandleFilter(m_actions, drag));
    }
    const bool full = header.mode == PanelHeaderState::Mode::FullScreen;
    QToolButton *toggle = headerButton(u"price-panel-fullscreen:"_s + id,
                                       full ? panelText::backToAllPanels(language) : panelText::openFullScreen(language),
                                       side);
    toggle->setIcon(glyphIcon(full ? Glyph::FullscreenExit : Glyph::Fullscreen, header.iconColour));
    toggle->setIconSize(QSize(icon, icon));
    toggle->setStyleSheet(u"QToolButton { border-radius: 4px; }"_s);
    // The button is passed along so that the receiver can find the scroll areas around it.
    connect(toggle, &QToolButton::clicked, this, [this, toggle] {
        if (m_actions.toggleFullScreen)
            m_actions.toggleFullScreen(toggle);
    });
}

} // namespace vantorel
