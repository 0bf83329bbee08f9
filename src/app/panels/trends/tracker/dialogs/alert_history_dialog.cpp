/*
 * Shows the alert history in a dialog, for one window of days and one status at a time. Both
 * choices are joined into a key, which the request cache's fetch takes apart again, so returning
 * to a pair already asked for sends nothing new. A choice, an arriving answer and a retry all lead
 * to render(), which drops the shown result and builds another from the state of the current key.
 * The opening function binds the fetch to the session's token and time zone.
 */
#include "panels/trends/tracker/dialogs/alert_history_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/dialogs/paused_bell_icon.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_parts.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_readings.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_texts.h"
#include "panels/trends/tracker/trend_tracker_requests.h"
#include "panels/trends/tracker/trend_tracker_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = trackerDialogText;
constexpr int kContentWidth = 580;
constexpr int kContentHeight = 460;
const QString kKey = u"trend-tracker-alert-history"_s;
const QString kWindowKey = u"trend-tracker-alert-history-window"_s;
} // namespace

AlertHistoryView::AlertHistoryView(Fetch fetch, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(kKey);
    m_cache = std::make_unique<DialogRequestCache<QString>>(
        [fetch = std::move(fetch)](const QString &key) {
            // For "30:ALL", section 0 gives 30 and everything from section 1 on gives "ALL". The
            // number has to stay first in key(), or toInt() yields 0.
            return fetch(key.section(u':', 0, 0).toInt(), key.section(u':', 1));
        },
        [this] { render(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(trackerNote(text::historyNote(), this));
    m_window = trackerSegments(kWindowKey, {{7, u"7d"_s}, {30, u"30d"_s}}, m_windowDays,
                               [this](int days) { chooseWindow(days); }, this);
    column->addWidget(m_window, 0, Qt::AlignLeft);
    auto *area = new QWidget(this);
    m_resultLayout = new QVBoxLayout(area);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area, 1);
    // The cache, m_window and m_resultLayout must exist by now, since render() uses all three. It
    // also sends the first request.
    render();
}

// The cache goes with the members, before the QWidget base, and clears its alive flag, so a
// request that ends later does not call render() on a dead view.
AlertHistoryView::~AlertHistoryView() = default;

QString AlertHistoryView::key() const
{
    return QString::number(m_windowDays) + u':' + m_status;
}

// Keeps the status: from "30:ALL", 7 days leads to "7:ALL". A pair that failed earlier shows its
// failure again, since only the retry makes the cache forget it.
void AlertHistoryView::chooseWindow(int days)
{
    m_windowDays = days;
    render();
}

void AlertHistoryView::chooseStatus(const QString &status)
{
    m_status = status;
    render();
}

// Also runs when a pair that is no longer shown gets its answer: if "30:ALL" arrives after a
// change to 7 days, this redraws the state of "7:ALL".
void AlertHistoryView::render()
{
    for (QToolButton *segment : m_window->findChildren<QToolButton *>())
        segment->setChecked(segment->objectName() == kWindowKey + u':' + QString::number(m_windowDays));
    const DialogRequestEntry &entry = m_cache->request(key());
    // The call may come from a status chip or the retry button inside the old result, so deletion
    // waits for the event loop. Hiding it meanwhile keeps it from taking up room beside its
    // successor.
    if (m_result) {
        m_result->hide();
        m_result->deleteLater();
    }
    if (!entry.finished) {
        m_result = trackerPending(kKey + u"-loading"_s);
        m_resultLayout->addWidget(m_result);
        m_result->show();
        return;
    }
    if (!entry.answer) {
        m_result = trackerFailed(kKey, text::historyFailed(), [this] {
            // Forgetting the entry has to come first; render() would otherwise find the failed one
            // and send nothing.
            m_cache->refresh(key());
            render();
        });
        m_resultLayout->addWidget(m_result);
        m_result->show();
        return;
    }
    const AppLocalizations &l = AppLocalizations::current();
    const AlertHistoryReading reading = readAlertHistory(*entry.answer, l);
    m_result = new QWidget();
    m_result->setObjectName(kKey + u"-result"_s);
    auto *column = new QVBoxLayout(m_result);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *chips = new QWidget(m_result);
    chips->setObjectName(kKey + u"-status"_s);
    auto *wrap = new WrapRowLayout(chips, 6, 6);
    // The codes are what m_status holds and the fetch receives, so they are kept apart from the
    // displayed labels, which also carry the counts.
    const std::pair<QString, QString> statuses[] = {
        {u"ALL"_s, text::all() + u' ' + QString::number(reading.total)},
        {u"DELIVERED"_s, text::delivered() + u' ' + QString::number(reading.delivered)},
        {u"SUPPRESSED"_s, text::suppressed() + u' ' + QString::number(reading.suppressed)}};
    const QColor primary = appliedTheme().primary;
    const QColor muted = appliedTheme().onSurfaceVariant;
    for (const auto &[code, label] : statuses) {
        const bool selected = code == m_status;
        auto *chip = new AppChip(label, selected ? primary : muted, chips);
        chip->setObjectName(kKey + u"-status:"_s + code);
        chip->setChipSize(AppChipSize::Small);
        chip->setTinted(selected);
        chip->setProperty("selected", selected);
        if (selected)
            chip->setLeadingIcon(glyphIcon(Glyph::Check, primary));
        chip->setSemanticLabel(label);
        chip->setOnTap([this, code = code] { chooseStatus(code); });
        wrap->addWidget(chip);
    }
    column->addWidget(chips);
    if (reading.truncatedLine) {
        column->addSpacing(6);
        QLabel *line = trackerNote(*reading.truncatedLine, m_result);
        line->setObjectName(kKey + u"-truncated"_s);
        column->addWidget(line);
    }
    column->addSpacing(6);
    if (reading.rows.isEmpty()) {
        auto *empty = new QLabel(text::historyEmpty());
        empty->setObjectName(kKey + u"-empty"_s);
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(trackerCentred(empty), 1);
    } else {
        QList<QWidget *> rows;
        for (qsizetype i = 0; i < reading.rows.size(); ++i) {
            const AlertHistoryRow &r = reading.rows[i];
            QWidget *row = trackerRow(kKey + u"-row:"_s + QString::number(i),
                                      r.delivered ? glyphIcon(Glyph::NotificationsActive, primary)
                                                  : pausedBellIcon(muted),
                                      r.title, r.subtitle, r.status);
            row->setProperty("delivered", r.delivered);
            rows.append(row);
        }
        column->addWidget(trackerList(kKey + u"-list"_s, rows), 1);
    }
    // The result has no parent until the layout adopts it; shown earlier, it would open as a
    // window of its own.
    m_resultLayout->addWidget(m_result);
    m_result->show();
}

QDialog *alertHistoryDialog(AlertHistoryView::Fetch fetch)
{
    auto *view = new AlertHistoryView(std::move(fetch));
    return trackerDialog({.key = u"trend-tracker-alert-history-dialog"_s,
                          .title = text::historyTitle(),
                          .body = view,
                          .mainAction = trendText::close()},
                         kContentWidth, kContentHeight);
}

QDialog *openAlertHistory(const SessionStore &session, QWidget *above, const ApiClient &api)
{
    const std::optional<QString> &token = session.token();
    if (!token || token->isEmpty())
        return nullptr;
    // Token and zone are copied because the view's cache keeps this fetch for as long as it lives.
    // A later change in the session does not reach an open dialog.
    QDialog *dialog = alertHistoryDialog([api, token = *token, zone = session.timezone()](int days, const QString &status) {
        return fetchTrendTrackerAlertHistory(api, token, days, status, zone);
    });
    showTrackerDialog(dialog, above);
    return dialog;
}

} // namespace vantorel
