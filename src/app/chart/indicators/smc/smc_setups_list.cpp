/*
 * Shows the loaded setups as a ranked summary, with a spinner while loading and a message after a
 * failure. The controller owns the state; this widget rebuilds its whole content from it each time
 * changed() arrives. Clicks on the window segments and the side switch go to the controller, whose
 * signal then brings about the next render, so no widget here is updated in place.
 */
#include "chart/indicators/smc/smc_setups_list.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/price_text.h"
#include "chart/indicators/smc/smc_settings_model.h"
#include "chart/indicators/smc/smc_setups_controller.h"
#include "chart/indicators/smc/smc_texts.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/rising_color_scope.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Green goes first and red second into both risingColor() and fallingColor(); the market colours
// of the widget decide which is used. Orange bypasses that choice.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xEF, 0x53, 0x50);
const QColor kOrange(0xFF, 0x98, 0x00);

// The colour is resolved at the time of the call, so a row keeps it until it is built again. The
// switch has no default, which lets the compiler warn about a tone without a case.
QColor toneColour(SmcTone tone, const QWidget *widget)
{
    const ThemeTokens &theme = appliedTheme();
    const MarketColors colours = marketColorsOf(widget);
    switch (tone) {
    case SmcTone::OnSurface:
        return theme.onSurface;
    case SmcTone::Primary:
        return theme.primary;
    case SmcTone::Rising:
        return colours.risingColor(kGreen, kRed);
    case SmcTone::Falling:
        return colours.fallingColor(kGreen, kRed);
    case SmcTone::Orange:
        return kOrange;
    case SmcTone::Muted:
        break;
    }
    return theme.onSurfaceVariant;
}

// JSON numbers are doubles. With 15 digits 1234567 stays "1234567", where the default of 6 would
// give "1.23457e+06" and make different ids look alike. An id that is neither number nor string
// becomes empty.
QString idText(const QJsonValue &id)
{
    return id.isDouble() ? QString::number(id.toDouble(), 'g', 15) : id.toString();
}

RankedSummaryRow setupRow(const QJsonObject &row, const QWidget *widget)
{
    const ThemeTokens &theme = appliedTheme();
    const MarketColors colours = marketColorsOf(widget);
    RankedSummaryRow out;
    out.name = row.value(u"symbol"_s).toString();
    const QString timeframe = row.value(u"timeframe"_s).toString();
    out.subtitle = timeframe;
    out.showChartButton = true;
    out.timeframe = timeframe;
    const SmcToned chip = smcStatusChip(row);
    const QString chipKey = u"smc-setup-status:"_s + idText(row.value(u"id"_s));
    const QColor chipTone = toneColour(chip.tone, widget);
    // The builder may run after this function has returned, so it captures its values by copy. The
    // chip has no parent, so the caller has to take it over.
    out.badges.append([chip, chipKey, chipTone]() -> QWidget * {
        auto *badge = new AppChip(chip.text, chipTone);
        badge->setObjectName(chipKey);
        badge->setChipSize(AppChipSize::Small);
        return badge;
    });
    // The time is shown exactly as received; a missing, null or non-string value becomes a dash.
    const QJsonValue setupTime = row.value(u"setup_time"_s);
    out.metrics.append({smcText::setupTime(), setupTime.isString() ? setupTime.toString() : u"—"_s, theme.onSurface});
    out.metrics.append({smcText::entry(), formatPrice(row.value(u"limit_price"_s).toVariant()), theme.primary});
    // The stop takes the falling colour and the target the rising one for short setups too: the
    // colours stand for loss and gain, not for the direction of price.
    out.metrics.append({smcText::stopLoss(), formatPrice(row.value(u"stop_price"_s).toVariant()),
                        colours.fallingColor(kGreen, kRed)});
    out.metrics.append({smcText::takeProfit(), formatPrice(row.value(u"target_price"_s).toVariant()),
                        colours.risingColor(kGreen, kRed)});
    const SmcToned result = smcResultText(row);
    out.metrics.append({smcText::result(), result.text, toneColour(result.tone, widget)});
    return out;
}
} // namespace

SmcSetupsList::SmcSetupsList(ApiClient api, const SessionStore &session, QWidget *parent)
    : QWidget(parent), m_controller(std::make_unique<SmcSetupsController>(std::move(api), session))
{
    setObjectName(u"smc-setups-list"_s);
    m_layout = new QVBoxLayout(this);
    // Below the summary's wide width the metrics take a line of their own and fit the dialog.
    m_layout->setContentsMargins(0, 0, 16, 0);
    // A queued connection lets the click or load that emitted changed() finish before the content
    // is replaced. render() reads the state at delivery, so after two quick changes both renders
    // show the latest one.
    connect(m_controller.get(), &SmcSetupsController::changed, this, &SmcSetupsList::render, Qt::QueuedConnection);
    // Nothing is loaded or failed yet, so this first render shows the spinner.
    render();
    // Nobody awaits the task; its outcome, failures included, comes back through changed().
    auto load = m_controller->loadSmcSetups();
    Q_UNUSED(load);
}

// Defined here because the header only forward-declares the controller, and unique_ptr needs the
// complete type to delete it.
SmcSetupsList::~SmcSetupsList() = default;

QWidget *SmcSetupsList::windowSelector(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"smc-all-coins-window"_s);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    for (const auto &[days, label] : {std::pair{1, u"24h"_s}, std::pair{7, u"7d"_s}, std::pair{30, u"30d"_s}}) {
        auto *segment = new QToolButton(box);
        segment->setObjectName(u"smc-all-coins-window:"_s + QString::number(days));
        segment->setText(label);
        segment->setCheckable(true);
        // The selector is rebuilt with each render, so the checked segment comes from the
        // controller and not from the previous buttons.
        segment->setChecked(days == m_controller->windowDays());
        segment->setFocusPolicy(Qt::StrongFocus);
        group->addButton(segment);
        row->addWidget(segment);
        // The controller is a member and dies before the QWidget base deletes the child buttons,
        // hence the guarded pointer.
        QPointer<SmcSetupsController> controller(m_controller.get());
        // clicked also fires on the segment that is already checked, so pressing it loads the same
        // window again. toggled would fire for the segment being unchecked as well.
        connect(segment, &QToolButton::clicked, this, [controller, days] {
            if (controller)
                controller->setWindowDays(days);
        });
    }
    row->addStretch(1);
    return box;
}

void SmcSetupsList::render()
{
    // Deletion waits for the event loop, and the layout drops the old widget when it goes.
    if (m_content)
        m_content->deleteLater();
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    const SmcSetupsController &c = *m_controller;
    // Failure must be tested first: a failed load leaves setups() empty too and would otherwise
    // show the spinner for good.
    if (c.failed()) {
        // The selector stays available here so that the user can start another load.
        column->addWidget(windowSelector(m_content));
        auto *failure = new QLabel(smcText::setupsFailed(), m_content);
        failure->setObjectName(u"smc-all-coins-error"_s);
        failure->setTextFormat(Qt::PlainText);
        failure->setContentsMargins(24, 24, 24, 24);
        column->addWidget(failure);
        column->addStretch(1);
    } else if (!c.setups()) {
        auto *spinner = new BusyIndicator(28, 3, m_content);
        spinner->setObjectName(u"smc-all-coins-loading"_s);
        column->addWidget(spinner, 1, Qt::AlignCenter);
    } else {
        RankedSummarySpec spec;
        spec.id = u"smc-all-coins"_s;
        // The summary is new on each render, so the chosen side survives only because the
        // controller keeps it.
        spec.side = c.side();
        QPointer<SmcSetupsController> controller(m_controller.get());
        spec.onSideChanged = [controller](const QString &side) {
            if (controller)
                controller->setSide(side);
        };
        for (const QJsonObject &row : c.rowsOf(u"LONG"_s))
            spec.bullish.append(setupRow(row, this));
        for (const QJsonObject &row : c.rowsOf(u"SHORT"_s))
            spec.bearish.append(setupRow(row, this));
        spec.bullishLabel = [](int count) { return smcText::longSetups(count); };
        spec.bearishLabel = [](int count) { return smcText::shortSetups(count); };
        spec.description = smcText::setupsHelp();
        spec.emptyText = smcText::noSetups();
        QPointer<SmcSetupsList> self(this);
        // The header is made on demand without a parent, for the summary to place; it is null once
        // this list is gone.
        spec.header = [self]() -> QWidget * { return self ? self->windowSelector(nullptr) : nullptr; };
        column->addWidget(new RankedSummary(std::move(spec), m_content), 1);
    }
    m_layout->addWidget(m_content, 1);
}

} // namespace vantorel
