/*
 * Builds a header row above a framed card that holds one panel, then keeps that row in step with a
 * model handed in again and again. The constructor creates the widgets and ends in setModel, so
 * the first display and later redraws share one path. setModel stores the model, switches between
 * refresh button and spinner, follows the guide topic and finishes in retranslate, which writes
 * the texts. Button presses go out through the stored actions and change nothing in the card
 * itself.
 */
#include "dashboard/hosting/workspace_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "dashboard/page/dashboard_texts.h"
#include "dashboard/hosting/framed_panel_card.h"
#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "foundation/settings/app_language.h"
#include "foundation/widgets/busy_indicator.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The title on one line, ending in an ellipsis when the row is short.
class ElidedTitle final : public QLabel
{
public:
    using QLabel::QLabel;

    // A zero minimum width lets the layout squeeze the title below its full text width; the height
    // stays that of the label.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // The ellipsis is worked out at paint time, so text() keeps the whole title and a wider row
    // shows more of it without a new setText.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

namespace {
QString openFullScreenText()
{
    return pickText(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟");
}
} // namespace

WorkspaceCard::WorkspaceCard(std::function<int(int)> minimumHeight, WorkspaceCardModel model,
                             WorkspaceCardActions actions, QWidget *panel, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_panel(panel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(2);
    m_title = new ElidedTitle(this);
    m_title->setObjectName(u"workspace-card-title"_s);
    m_title->setProperty("role", u"title"_s);
    // Ignored drops the text width from the layout's reckoning, and the stretch of 1 gives the
    // title whatever the buttons leave over.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    m_guide = new PanelGuideButton(model.guideId, model.title, std::nullopt, this);
    header->addWidget(m_guide);
    m_legend = new LegendToggleButton(model.showLegend, this);
    m_legend->setObjectName(u"workspace-card-legend"_s);
    // Each action may be left empty, and calling an empty std::function throws, hence the test in
    // this and the next two handlers.
    m_legend->setOnPress([this] {
        if (m_actions.toggleLegend)
            m_actions.toggleLegend();
    });
    header->addWidget(m_legend);
    m_fullScreen = new PanelIconButton(u"workspace-card-fullscreen"_s, Glyph::Fullscreen, &openFullScreenText, this);
    connect(m_fullScreen, &QToolButton::clicked, this, [this] {
        if (m_actions.openFullScreen)
            m_actions.openFullScreen();
    });
    header->addWidget(m_fullScreen);
    m_refresh = new PanelIconButton(u"workspace-card-refresh"_s, Glyph::Refresh, &dashboardText::refresh, this);
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (m_actions.refresh)
            m_actions.refresh();
    });
    header->addWidget(m_refresh);
    m_spinnerBox = new QWidget(this);
    m_spinnerBox->setObjectName(u"workspace-card-spinner"_s);
    auto *spinnerLayout = new QHBoxLayout(m_spinnerBox);
    // The spinner stands in the refresh button's height: a header that changed height with the
    // flag moved the whole page at every refresh.
    spinnerLayout->setContentsMargins(model.spinnerSpace, 0, model.spinnerSpace, 0);
    spinnerLayout->addWidget(new BusyIndicator(18, 2, m_spinnerBox), 0, Qt::AlignCenter);
    m_spinnerBox->setFixedHeight(m_refresh->height());
    header->addWidget(m_spinnerBox);
    column->addLayout(header);

    m_card = new FramedPanelCard(std::move(minimumHeight), kHeaderReserve, 4, panel, this);
    m_card->setObjectName(u"workspace-card-body"_s);
    column->addWidget(m_card);
    // Comes last because setModel uses the widgets made above, and because the model is moved away
    // here after its guide id, title and spinner space were read.
    setModel(std::move(model));
}

void WorkspaceCard::setModel(WorkspaceCardModel model)
{
    m_model = std::move(model);
    m_legend->setShowLegend(m_model.showLegend);
    // Button and spinner swap on one flag, so exactly one of them takes the place at the end of
    // the row.
    m_refresh->setVisible(!m_model.refreshing);
    m_spinnerBox->setVisible(m_model.refreshing);
    if (m_card->availableHeight() != m_model.availableHeight)
        m_card->setAvailableHeight(m_model.availableHeight);
    Notifier *focus = m_model.guideFocus ? m_model.guideFocus->notifier() : nullptr;
    // The connection is renewed only when the notifier differs; connecting on every redraw would
    // pile up handlers and run them all for one topic change.
    if (focus != m_focusWatch) {
        if (m_focusWatch)
            disconnect(m_focusWatch, nullptr, this, nullptr);
        m_focusWatch = focus;
        if (focus) {
            // The guide opens at the panel's current topic.
            connect(focus, &Notifier::changed, this, [this] {
                if (m_model.guideFocus)
                    m_guide->setCurrentTab(m_model.guideFocus->value());
            });
        }
    }
    retranslate();
}

// Runs at the end of every setModel, so a new title, topic or language takes effect with the next
// model.
void WorkspaceCard::retranslate()
{
    m_title->setText(m_model.title);
    m_title->setToolTip(m_model.title);
    m_guide->setPanelTitle(m_model.title);
    m_guide->setCurrentTab(m_model.guideFocus ? std::optional(m_model.guideFocus->value()) : std::nullopt);
    m_guide->retranslate();
    m_fullScreen->retranslate();
    m_refresh->retranslate();
}

} // namespace vantorel
