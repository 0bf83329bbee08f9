/*
 * Shows what happened since the last visit: the price alerts that fired after it, then
 * announcements, with kShown limiting the two together. setInputs() skips calls that need no
 * redraw, and otherwise stores the inputs and has render() rebuild the body. Entries that do not
 * fit are still counted in the chip, and a button hands a window in minutes to the callback to
 * open the full list.
 */
#include "alerts/brief/since_last_visit_card.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "alerts/alert_list_row.h"
#include "alerts/brief/brief_since.h"
#include "alerts/brief/brief_texts.h"
#include "alerts/price_text.h"
#include "foundation/clock.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
} // namespace

SinceLastVisitCard::SinceLastVisitCard(std::function<void(int)> onOpenRecentAlerts, QWidget *parent)
    : BriefCard(u"market-brief-since"_s, parent)
    , m_onOpenRecentAlerts(std::move(onOpenRecentAlerts))
{
}

void SinceLastVisitCard::setInputs(const QDateTime &lastVisit, const QList<QJsonObject> &sinceItems,
                                   const QList<PriceAlert> &alerts, const QString &timeZone, int revision)
{
    // The age is compared as the text the heading shows, so passing time causes a rebuild only
    // when the wording changes, not at every call.
    const QString age = relativeAgeText(currentAppLanguage(),
                                        std::chrono::milliseconds(lastVisit.msecsTo(Clock::now().toUTC())));
    // The items, the last visit and the time zone are not compared. The caller must pass a new
    // revision when one of them changes, or the card keeps showing the old ones.
    if (revision == m_revision && alerts == m_alerts && age == m_shownAge)
        return;
    m_revision = revision;
    m_shownAge = age;
    m_lastVisit = lastVisit;
    m_items = sinceItems;
    m_alerts = alerts;
    m_timeZone = timeZone;
    render();
}

void SinceLastVisitCard::render()
{
    const ThemeTokens &theme = appliedTheme();
    const MarketColors market;
    // Read once, so the heading, the one-day note and the alert times are all measured from the
    // same moment.
    const QDateTime now = Clock::now().toUTC();
    const qint64 elapsedMs = m_lastVisit.msecsTo(now);
    const std::chrono::microseconds elapsed = std::chrono::milliseconds(elapsedMs);

    QList<PriceAlert> fired;
    for (const PriceAlert &alert : m_alerts) {
        // An alert that fired exactly at the visit counts as seen. Those that have not fired are
        // left out, which is what allows the sort and the rows below to dereference the time
        // unchecked.
        if (alert.lastTriggeredAt() && *alert.lastTriggeredAt() > m_lastVisit)
            fired.append(alert);
    }
    // Newest first; alerts with the same time keep the order they came in.
    std::stable_sort(fired.begin(), fired.end(), [](const PriceAlert &a, const PriceAlert &b) {
        return *a.lastTriggeredAt() > *b.lastTriggeredAt();
    });
    // Price alerts take the places first and announcements get what remains. If the alerts alone
    // fill kShown, the remainder is 0 and no announcement is shown; it cannot turn negative
    // because shownAlerts is capped.
    const qsizetype shownAlerts = std::min<qsizetype>(kShown, fired.size());
    const qsizetype shownItems = std::min<qsizetype>(kShown - shownAlerts, m_items.size());
    // Counted before the cut, so the chip and the button name everything that is new, not just the
    // visible rows.
    const int total = int(fired.size() + m_items.size());

    QVBoxLayout *column = resetBody();
    QWidget *body = column->parentWidget();
    auto *heading = new QHBoxLayout();
    heading->addWidget(briefSectionHeader(briefText::sinceHeading(relativeAgeText(currentAppLanguage(), elapsed)), body),
                       1);
    if (total > 0) {
        auto *chip = new AppChip(briefText::newCount(total), theme.primary, body);
        chip->setObjectName(u"market-brief-since-count"_s);
        chip->setChipSize(AppChipSize::Small);
        chip->setTinted(true);
        chip->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        heading->addWidget(chip, 0, Qt::AlignVCenter);
    }
    column->addLayout(heading);
    // announcementsSinceMinutes() stops at 1440 minutes, so after three days away a list loaded
    // with it reaches back one day only. The fired price alerts are not cut that way.
    if (elapsedMs > kDayMs) {
        column->addSpacing(4);
        auto *note = briefMutedLine(briefText::lastDayOnly(), body);
        note->setObjectName(u"market-brief-since-day"_s);
        column->addWidget(note);
    }
    column->addSpacing(10);

    const AppLocalizations &texts = AppLocalizations::current();
    int entries = 0;
    // Must be called once before each row: it counts the entries that are compared with total
    // below, and puts a divider ahead of all but the first. Sharing it between the loops also
    // separates the last alert from the first announcement.
    const auto divide = [&] {
        if (entries++ > 0) {
            column->addSpacing(8);
            column->addWidget(briefDivider(body));
            column->addSpacing(8);
        }
    };
    for (qsizetype i = 0; i < shownAlerts; ++i) {
        const PriceAlert &alert = fired[i];
        divide();
        auto *row = new QWidget(body);
        row->setObjectName(u"market-brief-since-price-alert:"_s + QString::number(alert.id()));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // Which of the two theme colors stands for a rise is left to MarketColors.
        const QColor tone = alert.isUp() ? market.risingColor(theme.success, theme.error)
                                         : market.fallingColor(theme.success, theme.error);
        auto *icon = new QLabel(row);
        icon->setPixmap(glyphIcon(Glyph::NotificationsActive, tone).pixmap(20, 20));
        line->addWidget(icon, 0, Qt::AlignTop);
        auto *texts2 = new QVBoxLayout();
        texts2->setSpacing(2);
        // The price at which the alert fired is preferred; without one the target price stands in.
        const QString price = alert.lastTriggeredPrice() ? formatPrice(*alert.lastTriggeredPrice())
                                                         : formatPrice(alert.targetPrice());
        auto *title = new QLabel(alert.isUp() ? texts.priceAlertRoseTo(alert.symbol(), price)
                                              : texts.priceAlertFellTo(alert.symbol(), price),
                                 row);
        // Plain text keeps QLabel from reading markup into the symbol.
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        QFont semi = title->font();
        semi.setWeight(QFont::DemiBold);
        title->setFont(semi);
        texts2->addWidget(title);
        auto *when = briefMutedLine(
            briefText::priceAlertsAt(alertTimeText(*alert.lastTriggeredAt(), now, m_timeZone)), row);
        texts2->addWidget(when);
        line->addLayout(texts2, 1);
        column->addWidget(row);
    }
    for (qsizetype i = 0; i < shownItems; ++i) {
        divide();
        column->addWidget(new AlertListRow(m_items[i], false, body));
    }
    // No row was added, which means that both lists were empty.
    if (entries == 0) {
        auto *nothing = briefMutedLine(briefText::nothingNew(), body);
        nothing->setObjectName(u"market-brief-since-nothing"_s);
        column->addWidget(nothing);
    }
    // Rows were left out. With 3 fired alerts and 20 announcements the button names all 23,
    // however few are visible.
    if (entries < total) {
        auto *seeAll = new QPushButton(briefText::seeAll(total), body);
        seeAll->setObjectName(u"market-brief-since-see-all"_s);
        seeAll->setProperty("role", u"text"_s);
        // Worked out at render time and captured by value, so a later click still opens the span
        // this card was built for.
        const int window = seeAllWindowMinutes(elapsed);
        connect(seeAll, &QPushButton::clicked, this, [this, window] {
            if (m_onOpenRecentAlerts)
                m_onOpenRecentAlerts(window);
        });
        auto *row = new QHBoxLayout();
        row->addWidget(seeAll);
        row->addStretch(1);
        column->addSpacing(6);
        column->addLayout(row);
    }
}

} // namespace vantorel
