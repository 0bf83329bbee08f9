/*
 * Builds one row of an announcement list entirely in its constructor, from left to right: bell,
 * text over time, then the optional chart button. The theme and language are read once at that
 * moment, so a row already built does not follow a later change. The button comes through the
 * installed alert links, which keeps this widget independent of the chart feature.
 */
#include "alerts/alert_list_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "alerts/alert_links.h"
#include "alerts/alert_sound_icons.h"
#include "alerts/announcement_item.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/line_clamp_label.h"
#include "l10n/alert_messages.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AlertListRow::AlertListRow(const QJsonObject &item, bool fullTimestamp, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"alert-list-row"_s);
    const ThemeTokens &theme = appliedTheme();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    auto *bell = new QLabel(this);
    bell->setPixmap(soundIcon(SoundIcon::Bell, theme.primary).pixmap(18, 18));
    row->addWidget(bell, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    // Two lines at most, the rest cut with an ellipsis; the row grows with them.
    auto *message = new LineClampLabel(2, this);
    message->setObjectName(u"alert-list-row-text"_s);
    message->setFullText(localizeAlertMessage(AppLocalizations::current(), item.toVariantMap()));
    texts->addWidget(message);
    const QString time = shortAlertTimestamp(item, fullTimestamp);
    if (!time.isEmpty()) {
        auto *stamp = new QLabel(time, this);
        stamp->setObjectName(u"alert-list-row-time"_s);
        // Plain text stops QLabel from guessing that the string is markup.
        stamp->setTextFormat(Qt::PlainText);
        QPalette palette = stamp->palette();
        palette.setColor(QPalette::WindowText, theme.onSurfaceVariant);
        stamp->setPalette(palette);
        QFont small = stamp->font();
        // Scales the inherited size, so a 10 point font becomes 8.5.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        stamp->setFont(small);
        texts->addWidget(stamp);
    }
    row->addLayout(texts, 1);
    const QJsonValue symbol = item.value(u"symbol"_s);
    const QString symbolText = symbol.isString() ? symbol.toString() : QString();
    // Both checks are needed, since calling a link that was not installed would throw
    // std::bad_function_call.
    if (!tickerPairText(item).isEmpty() && alertLinks().makeOpenInChartButton) {
        const QString timeframe = item.value(u"timeframe"_s).toString();
        // The link may still return null when the symbol gives no pair, and the row then ends
        // after the texts.
        if (QWidget *button = alertLinks().makeOpenInChartButton(symbolText, timeframe, 16)) {
            button->setParent(this);
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
    }
}

} // namespace vantorel
