/*
 * Builds the alert switches page and keeps it in step with its controller. A stack shows either a
 * busy indicator or the list of switches. The check boxes own no state: a click goes to the
 * controller's toggle(), the controller emits changed(), and render() writes every box and the
 * save button anew from the controller. Loading starts at the end of the constructor, and results
 * come back through the same signal or the two callbacks.
 */
#include "alerts/alert_controls_screen.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "alerts/alert_controls_controller.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/submit_button.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Every key in tenantNotificationSwitchKeys() needs an entry here. The four texts stand in the
// order in which pick() takes them: English, Malay, Simplified Chinese, Traditional Chinese. The
// views point at string literals, so they stay valid for the whole run.
QString switchLabel(const AppLocalizations &l, const QString &key)
{
    static const QHash<QString, std::array<QStringView, 4>> labels{
        {u"alert_sound_enabled"_s, {u"Play sound", u"Mainkan bunyi", u"播放提示音", u"播放提示音"}},
        {u"macd_crossover_alerts_enabled"_s,
         {u"Any bullish or bearish crossover", u"Sebarang persilangan menaik atau menurun", u"任何看涨或看跌交叉",
          u"任何看漲或看跌交叉"}},
        {u"macd_confirm_trend_alerts_only"_s,
         {u"Crossover alerts from Confirm/Trend profiles only", u"Amaran persilangan profil Confirm/Trend sahaja",
          u"仅 Confirm/Trend 配置交叉提醒", u"僅 Confirm/Trend 設定交叉提醒"}},
        {u"macd_profile_alignment_alerts_enabled"_s,
         {u"MACD profiles aligned", u"Profil MACD sejajar", u"MACD 配置对齐", u"MACD 設定對齊"}},
        {u"macd_direction_change_alerts_enabled"_s,
         {u"Profile direction changes", u"Perubahan arah profil", u"配置方向变化", u"設定方向變化"}},
        {u"macd_divergence_alerts_enabled"_s,
         {u"Bullish or bearish divergence", u"Perbezaan menaik atau menurun", u"看涨或看跌背离", u"看漲或看跌背離"}},
        {u"macd_exit_alerts_enabled"_s,
         {u"Exit Long or Exit Short signals", u"Isyarat Keluar Long atau Keluar Short", u"退出多头或空头信号",
          u"退出多頭或空頭訊號"}},
        {u"price_oi_extreme_alerts_enabled"_s,
         {u"High or extreme OI anomaly", u"Anomali OI tinggi atau ekstrem", u"高或极端 OI 异常", u"高或極端 OI 異常"}},
        {u"price_oi_mtf_alignment_alerts_enabled"_s,
         {u"Multi-timeframe bullish or bearish alignment", u"Penjajaran menaik atau menurun berbilang rangka masa",
          u"多时间周期看涨或看跌一致", u"多時間週期看漲或看跌一致"}},
        {u"price_oi_position_build_alerts_enabled"_s,
         {u"New-long or new-short participation", u"Penyertaan posisi beli atau jual baharu", u"新增多头或空头参与",
          u"新增多頭或空頭參與"}},
        {u"price_oi_squeeze_liquidation_alerts_enabled"_s,
         {u"Short-covering or long-liquidation risk", u"Risiko penutupan posisi jual atau pembubaran posisi beli",
          u"空头回补或多头清算风险", u"空頭回補或多頭清算風險"}},
    };
    // On a const QHash the lookup inserts nothing; an unknown key gives four null views instead of
    // failing, so a forgotten entry would not show up as an error here.
    const auto &texts = labels[key];
    return l.pick(texts[0], texts[1], texts[2], texts[3]);
}

QLabel *note(const QString &text, bool small, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (small) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}
} // namespace

AlertControlsScreen::AlertControlsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_controller(new AlertControlsController(services.session, this))
{
    setObjectName(u"alert_controls_screen"_s);
    const AppLocalizations &l = AppLocalizations::current();
    auto *frame = new ScreenFrame(this);
    frame->setTitle(l.pick(u"Alert Controls", u"Kawalan Amaran", u"提醒控制", u"提醒控制"));
    auto *holder = new QWidget(this);
    m_stack = new QStackedLayout(holder);
    auto *busy = new QWidget(holder);
    auto *busyColumn = new QVBoxLayout(busy);
    auto *indicator = new BusyIndicator(28, 3, busy);
    indicator->setObjectName(u"alert_controls_loading"_s);
    busyColumn->addWidget(indicator, 0, Qt::AlignCenter);
    // The order of these two calls fixes the stack indexes that render() uses: 0 for the busy
    // page, 1 for the list.
    m_stack->addWidget(busy);
    // buildList() also sets m_save and fills m_switches, so it has to run before the first
    // render(), which uses both.
    m_stack->addWidget(buildList());
    frame->body()->addWidget(holder);

    m_controller->onFailure = [this](const std::exception &error) { showApiErrorSnack(this, error); };
    // Captures nothing and asks for the current language when the save succeeds, not when the
    // screen is built.
    m_controller->onSaved = [] {
        Messenger::tellCurrent(AppLocalizations::current().pick(u"Notification settings saved",
                                                                u"Tetapan pemberitahuan disimpan", u"通知设置已保存",
                                                                u"通知設定已儲存"));
    };
    connect(m_controller, &AlertControlsController::changed, this, &AlertControlsScreen::render);
    // Shows the busy page at once, because the controller starts out in its loading state.
    render();
    // Comes last because a QCoro task starts running immediately: without a session token the load
    // finishes inside this call and emits changed(), so the callbacks and the connection must
    // already be in place. The coroutine goes on after the local task object is gone.
    QCoro::Task<> loading = m_controller->loadAlertControls();
}

AlertControlsScreen::~AlertControlsScreen() = default;

QWidget *AlertControlsScreen::buildList()
{
    const AppLocalizations &l = AppLocalizations::current();
    auto *list = new QWidget(this);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Captures by reference, which is fine because it is called only within buildList(). The click
    // handler inside outlives this method and therefore copies the key.
    const auto addSwitch = [&](const QString &key) {
        auto *row = new QWidget(list);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto *label = new QLabel(switchLabel(l, key), row);
        label->setWordWrap(true);
        line->addWidget(label, 1);
        auto *box = new QCheckBox(row);
        box->setObjectName(u"alert-controls-"_s + key);
        // The box has no text of its own, so assistive tools get their name for it from the label
        // beside it.
        box->setAccessibleName(label->text());
        label->setBuddy(box);
        line->addWidget(box);
        // clicked, not toggled: setChecked() in render() emits toggled but never clicked, so
        // writing the controller's values into the boxes does not come back as a user edit.
        connect(box, &QCheckBox::clicked, this, [this, key](bool on) { m_controller->toggle(key, on); });
        m_switches.insert(key, box);
        column->addWidget(row);
    };
    const QStringList &keys = tenantNotificationSwitchKeys();
    // The sound switch stands alone above the separator, so the key list must keep it at index 0.
    addSwitch(keys.at(0));
    column->addWidget(note(l.pick(u"Apply to the following settings only. When off, alerts still appear as scrolling "
                                  u"text on the Dashboard, but without a sound or vibration.",
                                  u"Hanya terpakai kepada tetapan berikut. Apabila dimatikan, amaran masih dipaparkan "
                                  u"sebagai teks skrol di Papan Pemuka, tetapi tanpa bunyi atau getaran.",
                                  u"仅适用于以下设置。关闭后，警报仍会以滚动文字显示在仪表板上，但不会有声音或震动。",
                                  u"僅適用於以下設定。關閉後，警報仍會以捲動文字顯示在儀表板上，但不會有聲音或震動。"),
                           true, list));
    auto *separator = new QFrame(list);
    separator->setFrameShape(QFrame::HLine);
    column->addWidget(separator);
    column->addWidget(note(l.pick(u"Choose which MACD Signal Insights events may notify this tenant.",
                                  u"Pilih peristiwa Wawasan Isyarat MACD yang boleh memaklumkan tenant ini.",
                                  u"选择可向此租户发送的 MACD 信号洞察事件。", u"選擇可向此租戶發送的 MACD 訊號洞察事件。"),
                           false, list));
    // Indexes 1 to 6 are the MACD switches. A key added to this group moves the later ones, so
    // this bound and the next loop's bounds have to change with it.
    for (int i = 1; i <= 6; ++i)
        addSwitch(keys.at(i));
    auto *heading = new QLabel(l.pick(u"Price / OI Alert Controls", u"Kawalan Amaran Harga / OI", u"价格 / OI 提醒控制",
                                      u"價格 / OI 提醒控制"),
                               list);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addWidget(note(l.pick(u"Choose which Price / OI insight events may notify this tenant.",
                                  u"Pilih peristiwa analisis Harga / OI yang boleh memberi notifikasi kepada tenant ini.",
                                  u"选择可向此租户发送通知的价格 / OI 洞察事件。",
                                  u"選擇可向此租戶發送通知的價格 / OI 洞察事件。"),
                           false, list));
    // Indexes 7 to 10 are the Price / OI switches. With the one above the separator and the six
    // MACD ones they make up the eleven keys; at() requires an index inside the list.
    for (int i = 7; i <= 10; ++i)
        addSwitch(keys.at(i));
    m_save = new SubmitButton(u"alert_controls_save"_s, list);
    m_save->setText(l.pick(u"Save", u"Simpan", u"保存", u"儲存"));
    // The task object is dropped at the end of the handler while the save runs on; its end reaches
    // the screen through changed().
    connect(m_save, &QPushButton::clicked, this, [this] { QCoro::Task<> saving = m_controller->saveAlertControls(); });
    column->addWidget(m_save);
    column->addStretch(1);
    return list;
}

// Runs on every change() of the controller and resets all boxes, not just the one clicked. That
// keeps a click intact because toggle() stores the value before it emits. After a failed first
// load no key is present, so every box shows off until it is toggled.
void AlertControlsScreen::render()
{
    m_stack->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it)
        it.value()->setChecked(m_controller->switchValue(it.key()));
    m_save->setBusy(m_controller->isSaving());
    // Blocks a second click during a save; the controller also ignores a save while one is
    // running.
    m_save->setEnabled(!m_controller->isSaving());
}

} // namespace vantorel
