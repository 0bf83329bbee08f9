#include "dashboard/page/pin_button.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 20;
} // namespace

PinButton::PinButton(const QString &id, bool pinned, QWidget *parent)
    : QToolButton(parent)
    , m_id(id)
{
    setObjectName(u"pin-widget:"_s + id);
    setCheckable(true);
    setChecked(pinned);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kIconSize, kIconSize));
    setFixedSize(32, 32);
    // Refreshes the look after a user toggle; setPinned refreshes it itself.
    connect(this, &QToolButton::toggled, this, [this] { refresh(); });
    refresh();
}

void PinButton::setPinned(bool pinned)
{
    if (pinned == isChecked())
        return;
    const QSignalBlocker quiet(this);
    setChecked(pinned);
    refresh();
}

void PinButton::refresh()
{
    const ThemeTokens &theme = appliedTheme();
    const bool pinned = isChecked();
    setIcon(glyphIcon(pinned ? Glyph::PushPin : Glyph::PushPinOutlined,
                      pinned ? theme.primary : theme.onSurfaceVariant));
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString tip = pinned ? l10n.pick(u"Unpin from Home", u"Nyahsemat dari Utama", u"从首页取消固定", u"從首頁取消固定")
                               : l10n.pick(u"Pin to Home", u"Semat ke Utama", u"固定到首页", u"固定到首頁");
    setToolTip(tip);
    setAccessibleName(tip);
    // The checked state shows in the icon; the frame only marks keyboard focus and hover.
    const QString sheet = uR"(QToolButton { border: 2px solid transparent; border-radius: 16px; background: transparent; padding: 0px; }
QToolButton:hover { background-color: rgba(%1, %2, %3, 20); }
QToolButton:focus { border-color: %4; })"_s
                              .arg(theme.onSurface.red())
                              .arg(theme.onSurface.green())
                              .arg(theme.onSurface.blue())
                              .arg(theme.primary.name());
    // Restyling sends a palette change of its own; only a new theme restyles.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

void PinButton::changeEvent(QEvent *event)
{
    // The icon is drawn in theme colours: a theme change draws it again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QToolButton::changeEvent(event);
}

void PinButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace vantorel
