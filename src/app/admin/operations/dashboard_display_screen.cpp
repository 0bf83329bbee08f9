/*
 * Builds a page with a slider, a count and a save button, and keeps it in step with the
 * controller. Moving the slider calls setLimit, the controller emits changed, and render writes
 * the state back to the widgets. The controller thus holds the value and the widgets only show it.
 * The first load starts at the end of the constructor, when the widgets and connections that
 * render needs are in place.
 */
#include "admin/operations/dashboard_display_screen.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "admin/operations/dashboard_display_controller.h"
#include "admin/operations/display_setting_values.h"
#include "admin/operations/form_dialog.h"
#include "admin/operations/operations_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/form_page.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The pointers are set in the constructor before the first render, which uses them without testing
// for null. The widgets belong to their Qt parents, not to this struct.
struct DashboardDisplayScreen::Parts
{
    DashboardDisplayController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QLabel *heading = nullptr;
    QLabel *hint = nullptr;
    QStackedWidget *area = nullptr;
    QSlider *slider = nullptr;
    QLabel *count = nullptr;
    QPushButton *save = nullptr;
};

DashboardDisplayScreen::DashboardDisplayScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    setObjectName(u"dashboard_display_screen"_s);
    d->controller = new DashboardDisplayController(services.session, this);
    d->controller->setMessageSink([this](const QString &text) {
        // There may be no current messenger, in which case the message is dropped.
        if (Messenger *messenger = Messenger::current())
            messenger->showMessage(text);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    layout->addWidget(d->titleBar);
    auto *page = new FormPage(FormPage::kReadableWidth, this);
    layout->addWidget(page, 1);
    QVBoxLayout *col = page->columnLayout();
    col->setSpacing(12);
    d->heading = new QLabel(page->column());
    // font() gives a copy, so the changed weight takes effect only once it is set back on the
    // label.
    QFont heading = d->heading->font();
    heading.setWeight(QFont::DemiBold);
    d->heading->setFont(heading);
    d->hint = new QLabel(page->column());
    d->hint->setWordWrap(true);
    col->addWidget(d->heading);
    col->addWidget(d->hint);
    d->area = new QStackedWidget(page->column());
    // Added first and so page 0 of the stack, with the controls as page 1; render picks the page
    // by these numbers.
    d->area->addWidget(new BusyIndicator(28, 3, d->area));
    auto *controls = new QWidget(d->area);
    auto *controlsColumn = new QVBoxLayout(controls);
    controlsColumn->setContentsMargins(0, 0, 0, 0);
    d->slider = new QSlider(Qt::Horizontal, controls);
    d->slider->setObjectName(u"summary-top-limit-slider"_s);
    // Has to come before the connection below. A new slider stands at 0, so this range moves it to
    // 3 and emits valueChanged; if connected, that would overwrite the controller's start value of
    // 10.
    d->slider->setRange(int(kMinSummaryLimit), int(kMaxSummaryLimit));
    // Page steps move by one symbol too; Qt's default of 10 would cross the range of 3 to 50 in a
    // few steps.
    d->slider->setPageStep(1);
    connect(d->slider, &QSlider::valueChanged, this, [this](int value) { d->controller->setLimit(value); });
    controlsColumn->addWidget(d->slider);
    auto *row = new QHBoxLayout;
    d->count = new QLabel(controls);
    d->count->setObjectName(u"summary-top-limit-text"_s);
    d->save = new QPushButton(controls);
    d->save->setObjectName(u"summary-top-limit-save"_s);
    connect(d->save, &QPushButton::clicked, this, [this] { d->controller->saveSummaryTopLimit(); });
    row->addWidget(d->count, 1);
    row->addWidget(d->save);
    controlsColumn->addLayout(row);
    d->area->addWidget(controls);
    col->addWidget(d->area);
    col->addStretch(1);
    connect(d->controller, &DashboardDisplayController::changed, this, &DashboardDisplayScreen::render);
    connect(&services.locale, &LocaleSettings::changed, this, &DashboardDisplayScreen::retranslate);
    // Ends in render, so the busy indicator and the start limit are in place before the request
    // begins.
    retranslate();
    d->controller->loadSummaryTopLimit();
}

DashboardDisplayScreen::~DashboardDisplayScreen() = default;

DashboardDisplayController &DashboardDisplayScreen::controller() const
{
    return *d->controller;
}

void DashboardDisplayScreen::retranslate()
{
    const AppLocalizations &l = AppLocalizations::current();
    d->titleBar->setTitle(opsText(l, OpsText::DashboardDisplayTitle));
    d->heading->setText(opsText(l, OpsText::SummaryRankings));
    d->hint->setText(opsText(l, OpsText::SummaryRankingsHint));
    d->save->setText(opsText(l, OpsText::Save));
    render();
}

void DashboardDisplayScreen::render()
{
    const DashboardDisplayController &state = *d->controller;
    const AppLocalizations &l = AppLocalizations::current();
    // While the first load runs, the controls are hidden and the limit cannot be moved or saved
    // from here.
    d->area->setCurrentIndex(state.isLoading() ? 0 : 1);
    {
        // Without the blocker, setValue would emit valueChanged and call setLimit from inside
        // render. A stored limit of 12.4 would then be overwritten by the slider's 12, and render
        // would run a second time.
        const QSignalBlocker blocker(d->slider);
        d->slider->setValue(int(std::llround(state.limit())));
    }
    // One text serves the label, the tooltip and the accessible name, so the three cannot differ.
    const QString count = summaryLimitText(l, state.limit());
    d->count->setText(count);
    d->slider->setToolTip(count);
    d->slider->setAccessibleName(opsText(l, OpsText::SummaryRankings) + u" "_s + count);
    // Run on each render, so the button's enabled state and icon follow isSaving, and the icon
    // takes the theme colour of that moment.
    setButtonBusy(d->save, state.isSaving(), saveIcon(appliedTheme().onSurface));
}

} // namespace vantorel
