/*
 * Shows the rising-colour options and writes a tap to the settings of the scope around the screen.
 * A row does not mark itself: the tap changes the settings, their changed signal calls render(),
 * and new rows are built from the stored choice. showEvent ties the screen to its scope, and
 * m_shown remembers which choice the present rows were drawn for.
 */
#include "settings/colour_preference_screen.h"

#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/settings/rising_color_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/rising_color_scope.h"
#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"
#include "settings/rising_color_sample.h"
#include "settings/settings_hub_row.h"
#include "settings/settings_hub_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ColourPreferenceScreen::ColourPreferenceScreen(QWidget *parent)
    : QWidget(parent)
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"colour_preference_screen"_s);
    m_frame->setTitle(hubText::colourPreferences());
    auto *intro = new QLabel(AppLocalizations::current().pick(
                                 u"Pick the colour for up. Down always takes the other one. Used for prices, charts and signals.",
                                 u"Pilih warna untuk naik. Turun sentiasa mengambil warna yang satu lagi. Digunakan untuk harga, carta dan isyarat.",
                                 u"选择上涨的颜色，下跌始终使用另一种颜色。用于价格、图表和信号。",
                                 u"選擇上漲的顏色，下跌一律使用另一種顏色。用於價格、圖表和訊號。"),
                             this);
    intro->setObjectName(u"color_preference_intro"_s);
    intro->setWordWrap(true);
    intro->setContentsMargins(16, 16, 16, 8);
    m_frame->body()->addWidget(intro);
    // Gives the screen rows before it is first shown. The scope may not be reachable yet, so
    // showEvent builds them again.
    render();
}

ColourPreferenceScreen::~ColourPreferenceScreen() = default;

void ColourPreferenceScreen::render()
{
    // The rows are made again after a tap that is still running in one of them.
    if (m_rows) {
        // Hidden at once because deleteLater() only acts when control is back in the event loop;
        // until then the old rows would show next to the new ones. The layout lets go of the
        // widget when it is destroyed.
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget(this);
    auto *column = new QVBoxLayout(m_rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const RisingColor current = marketColorsOf(this).choice();
    // Has to be kept in step with the rows: changeEvent compares against it to tell a new choice
    // from other style changes.
    m_shown = current;
    const AppLocalizations &l10n = AppLocalizations::current();
    for (const RisingColor option : {RisingColor::Green, RisingColor::Red}) {
        const QString title = option == RisingColor::Green
            ? l10n.pick(u"Green up, red down", u"Hijau naik, merah turun", u"绿涨红跌", u"綠漲紅跌")
            : l10n.pick(u"Red up, green down", u"Merah naik, hijau turun", u"红涨绿跌", u"紅漲綠跌");
        auto *row = new SettingsHubRow(u"color_preference_"_s + risingColorName(option), title, m_rows);
        row->setSubtitleWidget(risingColorSample(MarketColors(option), row));
        auto *mark = new QRadioButton(row);
        mark->setObjectName(row->objectName() + u"_mark"_s);
        mark->setChecked(option == current);
        // Drawn from the theme: the platform's own mark hardly shows on the dark surface.
        const ThemeTokens &theme = appliedTheme();
        // The radius follows from the box: 14px and a 2px border on both sides make 18px, so 9px
        // gives a full circle. Changing one of these sizes means changing the radius too.
        mark->setStyleSheet(
            u"QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px; border: 2px solid %1; }"
            "QRadioButton::indicator:checked { background: %2; border-color: %2; }"_s.arg(theme.outline.name(),
                                                                                        theme.primary.name()));
        // The mark only displays. Clicks pass through it to the row; if it took them itself, it
        // could check itself without the settings being changed. Without focus it is also no
        // keyboard stop of its own.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setFocusPolicy(Qt::NoFocus);
        row->setTrailing(mark);
        row->setProperty("selected", option == current);
        row->setClickable(risingColorSettingsOf(this) != nullptr);
        // The settings are looked up at the tap, not captured, so a row keeps no pointer that
        // could outlive them. The option is captured by value because the loop variable is gone by
        // then.
        connect(row, &SettingsHubRow::clicked, this, [this, option] {
            if (RisingColorSettings *settings = risingColorSettingsOf(this))
                settings->setRisingColor(option);
        });
        column->addWidget(row);
    }
    m_frame->body()->addWidget(m_rows);
    // A widget made under a parent that is already visible starts hidden, so rows rebuilt on
    // screen need this call.
    m_rows->show();
}

void ColourPreferenceScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The root's redraw after a change of the choice arrives as a style change.
    if (event->type() == QEvent::StyleChange && m_rows && marketColorsOf(this).choice() != m_shown)
        render();
}

void ColourPreferenceScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A pushed screen joins its scope once it is placed in the stack; from then on it follows it.
    RisingColorSettings *settings = risingColorSettingsOf(this);
    // Connecting only when the scope differs keeps repeated shows from stacking connections, which
    // would run render() several times per change. The old scope is disconnected first, and
    // m_watched, a QPointer, is null if those settings have been destroyed.
    if (settings != m_watched) {
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = settings;
        if (settings)
            connect(settings, &RisingColorSettings::changed, this, &ColourPreferenceScreen::render);
    }
    render();
}

} // namespace vantorel
