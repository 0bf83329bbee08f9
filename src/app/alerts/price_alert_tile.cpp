/*
 * Shows one alert as a row and carries out its switch and delete requests. The drawing goes
 * through render(), which rebuilds the row from m_alert, the two busy flags and the theme, so code
 * that changes one of these calls it afterwards. A click starts a coroutine that sets its flag,
 * renders, awaits the service, then clears the flag and renders again. The row does not edit
 * m_alert itself: a new state arrives through setAlert(), possibly while a request is still
 * running. The row can also be destroyed during that wait, so the coroutines check for it before
 * touching members again.
 */
#include "alerts/price_alert_tile.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/alert_target.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_alert_tile_icons.h"
#include "alerts/price_alert_tile_switch.h"
#include "alerts/price_alert_tile_texts.h"
#include "alerts/price_text.h"
#include "foundation/widgets/focus_ring.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/rising_color_scope.h"
#include "foundation/widgets/tinted_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 22;
} // namespace

PriceAlertTile::PriceAlertTile(PriceAlert alert, PriceAlertService &service, bool showSymbol, TapAction onTap,
                               QWidget *parent)
    : QFrame(parent)
    , m_alert(std::move(alert))
    , m_service(service)
    , m_showSymbol(showSymbol)
    , m_onTap(std::move(onTap))
    , m_icon(new QLabel(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_switch(new PriceAlertTileSwitch(this))
    , m_delete(new QToolButton(this))
{
    setProperty("role", u"card"_s);
    // Without a tap action the row takes neither the hand cursor nor keyboard focus; the switch
    // and the delete button work either way.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    m_icon->setFixedSize(kIconSize, kIconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    // Plain text keeps Qt from reading anything in the symbol or target as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setProperty("role", u"muted"_s);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    m_delete->setProperty("role", u"icon"_s);
    m_delete->setIconSize(QSize(20, 20));
    m_delete->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);

    // A click emits clicked, while setChecked() emits just toggled, so render() can set the switch
    // without starting a request. The returned task is dropped on purpose: a QCoro task starts at
    // the call and runs on without its handle.
    connect(m_switch, &PriceAlertTileSwitch::clicked, this, [this](bool on) { switchTo(on); });
    connect(m_delete, &QToolButton::clicked, this, [this] { deleteAlert(); });
    render();
}

PriceAlertTile::~PriceAlertTile() = default;

void PriceAlertTile::setAlert(const PriceAlert &alert)
{
    // An unchanged record needs no redraw; a request that ends calls render() by itself.
    if (alert == m_alert)
        return;
    m_alert = alert;
    render();
}

QString PriceAlertTile::titleText() const
{
    // A target that does not read shows as formatPrice shows no price ("—").
    const std::optional<double> target = parseAlertTarget(m_alert.targetPrice());
    // A target of "1.5" reads as 1.5 and shows as "1.50"; with the symbol BTC in front, the
    // English title is "BTC/USDT · Price rises to 1.50".
    const QString price = formatPrice(target ? QVariant(*target) : QVariant());
    const QString prefix = m_showSymbol ? m_alert.symbol() + u"/USDT · "_s : QString();
    return prefix + alertTileText::directionTitle(m_alert.isUp(), price);
}

QString PriceAlertTile::subtitleText() const
{
    QString text = alertTileText::frequencyLabel(m_alert.frequency());
    // A count of zero leaves the label alone; a count of 3 gives "Once only · Fired 3×".
    if (m_alert.triggerCount() > 0)
        text += u" · "_s + alertTileText::firedTimes(m_alert.triggerCount());
    return text;
}

// Safe to repeat at any time after construction: it sets each property afresh and starts no
// request. The object names carry the alert's id, so they follow m_alert as well.
void PriceAlertTile::render()
{
    const QString id = QString::number(m_alert.id());
    setObjectName(u"price-alert:"_s + id);
    m_switch->setObjectName(u"price-alert-switch:"_s + id);
    m_delete->setObjectName(u"price-alert-delete:"_s + id);

    const ThemeTokens &t = appliedTheme();
    const MarketColors colors = marketColorsOf(this);
    // The market colours found for this widget receive both theme colours and choose between them,
    // so rising is not tied to the success colour here.
    const QColor tone = m_alert.isUp() ? colors.risingColor(t.success, t.error) : colors.fallingColor(t.success, t.error);
    // Asking with the screen's ratio keeps the icon sharp: 22 logical pixels at ratio 2 need 44
    // device pixels.
    m_icon->setPixmap(alertIcon(m_alert.isUp() ? AlertIcon::TrendingUp : AlertIcon::TrendingDown, tone)
                          .pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    m_title->setText(titleText());
    m_subtitle->setText(subtitleText());
    // While a switch request runs the switch shows the state asked for.
    if (!m_switching)
        m_switch->setChecked(m_alert.enabled());
    m_switch->setEnabled(!m_switching);
    m_delete->setEnabled(!m_deleting);
    m_delete->setIcon(accountIcon(AccountIcon::DeleteForever, t.onSurfaceVariant));
    m_delete->setToolTip(alertTileText::deleteAlert());
}

QCoro::Task<> PriceAlertTile::switchTo(bool enabled)
{
    // Turns null when the row is destroyed, which can happen during the await below; taken first,
    // while the row surely exists.
    QPointer self(this);
    if (m_switching) // a second tap while the first runs changes nothing
        co_return;
    // The copy lives in the coroutine, so the request keeps the record as it was at the click even
    // if setAlert() replaces m_alert meanwhile.
    const PriceAlert alert = m_alert;
    if (enabled) {
        // A target that does not read cannot equal another alert's, so nothing blocks it.
        const std::optional<double> target = parseAlertTarget(alert.targetPrice());
        // Only switching on is checked, and the alert's own id is passed along with its symbol,
        // direction and target. The click has already flipped the switch, so render() is needed to
        // put it back to m_alert.enabled().
        if (target && m_service.findDuplicateAlert(alert.symbol(), alert.isUp(), *target, alert.id())) {
            Messenger::tellCurrent(alertTileText::duplicateAlert());
            render();
            co_return;
        }
    }
    // Set before render(), which then leaves the checked state alone and disables the switch until
    // the request ends.
    m_switching = true;
    m_switch->setChecked(enabled);
    render();
    bool failed = false;
    try {
        QCoro::Task<> request = m_service.setAlertEnabled(alert, enabled);
        co_await std::move(request);
    } catch (...) {
        failed = true;
    }
    // Told before the check on self, because the message uses no member and the user should learn
    // of the failure even if the row has gone.
    if (failed)
        Messenger::tellCurrent(alertTileText::couldNotSave());
    if (!self)
        co_return;
    // With the flag cleared, render() shows m_alert.enabled() again: the new state if setAlert()
    // has delivered it, otherwise the old one, which undoes the switch after a failure.
    m_switching = false;
    render();
}

QCoro::Task<> PriceAlertTile::deleteAlert()
{
    QPointer self(this);
    if (m_deleting)
        co_return;
    // A flag of its own, so a running delete disables just the delete button and leaves the switch
    // usable.
    m_deleting = true;
    render();
    bool failed = false;
    try {
        QCoro::Task<> request = m_service.removeAlert(m_alert);
        co_await std::move(request);
    } catch (...) {
        failed = true;
    }
    if (failed)
        Messenger::tellCurrent(alertTileText::couldNotSave());
    if (!self)
        co_return;
    m_deleting = false;
    render();
}

void PriceAlertTile::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // A press that is dragged off the row before release does not count as a tap.
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onTap(m_alert);
}

void PriceAlertTile::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    paintFocusRing(this, 12);
}

void PriceAlertTile::keyPressEvent(QKeyEvent *event)
{
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are listed.
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_onTap(m_alert);
        return;
    }
    QFrame::keyPressEvent(event);
}

void PriceAlertTile::changeEvent(QEvent *event)
{
    // The icons are drawn in theme colours; a restyle draws them again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        render();
    QFrame::changeEvent(event);
}

} // namespace vantorel
