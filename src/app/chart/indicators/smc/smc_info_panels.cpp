/*
 * Builds four pieces of an SMC panel as fresh widget trees: the reading guide, the tested-settings
 * banner, the check status and the recent alerts. The functions keep no state and do not listen to
 * the controller, so each tree is a snapshot taken at the call and has to be built again to show a
 * change. Input goes back through the guide's callback and the banner's button, which calls the
 * controller. The child widgets belong to the returned one, and that belongs to the parent passed
 * in.
 */
#include "chart/indicators/smc/smc_info_panels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/indicators/smc/smc_settings_controller.h"
#include "chart/indicators/smc/smc_settings_model.h"
#include "chart/indicators/smc/smc_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/rising_color_scope.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xEF, 0x53, 0x50);

// Plain text mode keeps markup in the text from being interpreted. The size is rounded, since
// QFont takes whole pixels.
QLabel *plainLabel(const QString &text, QWidget *parent, double pixelSize = 12, int weight = 400)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

// The colour's own alpha is dropped for the one given.
QString rgba(QColor colour, double alpha)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}
} // namespace

QWidget *smcReadingGuide(bool expanded, std::function<void(bool)> onToggled, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    auto *box = new QWidget(parent);
    box->setObjectName(u"smc-guide"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    auto *header = new QToolButton(box);
    header->setObjectName(u"smc-guide-toggle"_s);
    header->setText(smcText::guideTitle());
    header->setIcon(glyphIcon(Glyph::HelpOutline, theme.onSurfaceVariant));
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setAutoRaise(true);
    header->setCheckable(true);
    // Set before the signal is connected, so building the guide open does not report a toggle.
    header->setChecked(expanded);
    QFont titleFont = header->font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::DemiBold);
    header->setFont(titleFont);
    // A toggle only reports the new state. No rows are added or removed here; showing the other
    // state takes a new call with that value of expanded.
    QObject::connect(header, &QToolButton::toggled, box, [onToggled = std::move(onToggled)](bool on) {
        if (onToggled)
            onToggled(on);
    });
    column->addWidget(header);
    if (!expanded)
        return box;
    for (const smcText::GuideItem &item : smcText::guideItems()) {
        auto *row = new QWidget(box);
        row->setObjectName(u"smc-guide-item:"_s + item.term);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 3, 0, 3);
        line->setSpacing(8);
        QLabel *term = plainLabel(item.term, row, 12, 700);
        // One width for every term lines the explanations up in a column; they take the rest of
        // the line and wrap.
        term->setFixedWidth(112);
        term->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        line->addWidget(term);
        line->addWidget(plainLabel(item.explanation, row), 1);
        column->addWidget(row);
    }
    return box;
}

QWidget *smcTestedResult(SmcSettingsController &controller, QWidget *parent)
{
    const QJsonObject settings = controller.settings().value_or(QJsonObject());
    // Gets the optional itself, so settings that are not there stay distinct from an empty object,
    // which is what the calls below receive in that case.
    const bool tested = settingsAreTested(controller.settings());
    // The tone for tested settings depends on the market colours found from the parent, so it need
    // not be green; untested ones are orange whatever those colours are.
    const QColor tone = tested ? marketColorsOf(parent).risingColor(kGreen, kRed) : kOrange;
    auto *outer = new QWidget(parent);
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 8);
    auto *banner = new QFrame(outer);
    banner->setObjectName(u"smc-tested-banner"_s);
    // The id selector keeps the fill and border on the frame itself instead of passing them to the
    // labels and the button inside.
    banner->setStyleSheet(u"#smc-tested-banner { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
        rgba(tone, 0.1), rgba(tone, 0.5)));
    auto *column = new QVBoxLayout(banner);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    QLabel *title = plainLabel(tested ? smcText::tested() : smcText::notTested(), banner, 14, 600);
    title->setObjectName(u"smc-tested-title"_s);
    title->setStyleSheet(u"color: %1; background: transparent; border: none;"_s.arg(tone.name()));
    column->addWidget(title);
    QLabel *description = plainLabel(smcTestedText(settings, tested), banner);
    description->setObjectName(u"smc-tested-description"_s);
    description->setStyleSheet(u"background: transparent; border: none;"_s);
    column->addWidget(description);
    if (smcOffersTestedSettings(settings, tested)) {
        auto *use = new QPushButton(smcText::useTested(), banner);
        use->setObjectName(u"smc-use-tested"_s);
        use->setFlat(true);
        // The button may outlive the controller, so the click tests a weak pointer instead of
        // using the reference.
        QPointer<SmcSettingsController> target(&controller);
        QObject::connect(use, &QPushButton::clicked, banner, [target] {
            if (target)
                target->useTestedSettings();
        });
        column->addWidget(use, 0, Qt::AlignRight);
    }
    outerLayout->addWidget(banner);
    return outer;
}

QWidget *smcCheckStatus(const SmcSettingsController &controller, QWidget *parent)
{
    auto *box = new QWidget(parent);
    const std::optional<SmcCheckLine> line =
        smcCheckLine(controller.settings().value_or(QJsonObject()), controller.alertsEnabledAtLoad());
    // With nothing to report the caller still gets a widget, empty and without an object name, and
    // needs no null check.
    if (!line)
        return box;
    const ThemeTokens &theme = appliedTheme();
    box->setObjectName(u"smc-check-status"_s);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(6);
    const QColor colour = line->stale ? kOrange : theme.onSurfaceVariant;
    // No warning glyph is drawn by the app's icon set: the sign stands in for it.
    auto *icon = new QLabel(box);
    // The same square for the sign and the icon, so the text starts at the same place in both
    // cases.
    icon->setFixedSize(14, 14);
    if (line->stale) {
        icon->setText(u"⚠"_s);
        icon->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(colour.name()));
    } else {
        icon->setPixmap(glyphIcon(Glyph::Schedule, colour).pixmap(14, 14));
    }
    row->addWidget(icon, 0, Qt::AlignTop);
    QLabel *text = plainLabel(line->text, box);
    text->setObjectName(u"smc-check-status-text"_s);
    // Only a stale line colours its text; otherwise the label's default colour stays.
    if (line->stale)
        text->setStyleSheet(u"color: %1;"_s.arg(colour.name()));
    row->addWidget(text, 1);
    return box;
}

QWidget *smcRecentAlerts(const SmcSettingsController &controller, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"smc-recent-alerts"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);
    QLabel *heading = plainLabel(smcText::recentAlerts(), box, 14, 600);
    heading->setContentsMargins(0, 0, 0, 4);
    column->addWidget(heading);
    const QStringList lines = smcRecentAlertLines(controller.history(), AppLocalizations::current());
    // An empty list still shows the heading, followed by one line saying so.
    if (lines.isEmpty()) {
        column->addWidget(plainLabel(smcText::noAlerts(), box));
        return box;
    }
    for (int i = 0; i < lines.size(); ++i) {
        QLabel *line = plainLabel(lines.at(i), box);
        // Numbered from 0 by position, so a name such as smc-recent-alert:0 belongs to the place
        // in the list, not to one particular alert.
        line->setObjectName(u"smc-recent-alert:"_s + QString::number(i));
        line->setContentsMargins(0, 2, 0, 2);
        column->addWidget(line);
    }
    return box;
}

} // namespace vantorel
