/*
 * Draws a dialog of forward-performance figures for a chosen window of days and horizon of hours.
 * The two numbers form the cache key, so a pair is fetched once unless its failure is retried.
 * Choosing, retrying, an arriving answer and a palette change all end in render(), which ticks the
 * selectors, asks the cache for the current pair and swaps in a pending, failed, empty or filled
 * result. The filled one comes from free helper functions that keep no state of their own.
 */
#include "panels/trends/tracker/dialogs/forward_validation_dialog.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/session/session_store.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_parts.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_readings.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_texts.h"
#include "panels/trends/tracker/trend_code_icons.h"
#include "panels/trends/tracker/trend_tracker_requests.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = trackerDialogText;
constexpr int kContentWidth = 620;
constexpr int kContentHeight = 480;
constexpr int kTileWidth = 105;
const QString kKey = u"trend-tracker-validation"_s;

// The fixed width keeps the tiles in even columns when they wrap. The five used here take 5 x 105
// = 525 of the 620 wide content, before gaps.
QWidget *tile(const QString &id, const QString &label, const QString &value, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(kKey + u"-tile:"_s + id);
    box->setFixedWidth(kTileWidth);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = trackerNote(label, box);
    column->addWidget(caption);
    auto *shown = new QLabel(value, box);
    shown->setObjectName(kKey + u"-value:"_s + id);
    // Plain text keeps QLabel from detecting markup in a value and rendering it as such.
    shown->setTextFormat(Qt::PlainText);
    QFont bold = shown->font();
    bold.setBold(true);
    // Scaled from the label's own font, so a 10 pt font gives 11 pt and a larger one grows with
    // it.
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    shown->setFont(bold);
    column->addWidget(shown);
    return box;
}

// Hands back a box without a parent; the caller has to put it into a layout, as render() does,
// before showing it.
QWidget *resultView(const ForwardValidationReading &reading)
{
    auto *box = new QWidget();
    box->setObjectName(kKey + u"-result"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *tiles = new QWidget(box);
    tiles->setObjectName(kKey + u"-tiles"_s);
    auto *wrap = new WrapRowLayout(tiles, 10, 8);
    const ForwardSummaryTiles &s = reading.summary;
    wrap->addWidget(tile(u"samples"_s, text::samples(), s.samplesText, tiles));
    wrap->addWidget(tile(u"hit_rate"_s, text::favorable(), s.hitRate, tiles));
    wrap->addWidget(tile(u"average"_s, text::average(), s.average, tiles));
    wrap->addWidget(tile(u"median"_s, text::median(), s.median, tiles));
    wrap->addWidget(tile(u"verdict"_s, trendText::forwardValidation(), s.verdict, tiles));
    column->addWidget(tiles);
    column->addSpacing(8);
    column->addWidget(trackerNote(text::validationMeasured(), box));
    if (s.collecting) {
        QLabel *minimum = trackerNote(text::validationMinimum(), box);
        minimum->setObjectName(kKey + u"-minimum"_s);
        column->addWidget(minimum);
    }
    column->addSpacing(6);
    auto *divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    divider->setProperty("role", u"divider"_s);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    // The tone is read once and its colours go into the row icons as they are built, which is why
    // changeEvent() has to build the rows anew.
    const TrendTone tone = trendTone();
    QList<QWidget *> rows;
    for (qsizetype i = 0; i < reading.rows.size(); ++i) {
        const ForwardLifecycleRow &r = reading.rows[i];
        rows.append(trackerRow(kKey + u"-row:"_s + QString::number(i),
                               trendCodeIcon(trendLifecycleIcon(r.lifecycle), trendLifecycleColor(r.lifecycle, tone)),
                               r.title, r.subtitle, r.verdict));
    }
    column->addWidget(trackerList(kKey + u"-lifecycles"_s, rows), 1);
    return box;
}
} // namespace

ForwardValidationView::ForwardValidationView(Fetch fetch, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(kKey);
    m_cache = std::make_unique<DialogRequestCache<QString>>(
        [fetch = std::move(fetch)](const QString &key) {
            // "30:4" splits into 30 and 4. For a part that is not there, value() gives an empty
            // string and toInt() turns that into 0, where plain indexing would be out of range.
            const QStringList parts = key.split(u':');
            return fetch(parts.value(0).toInt(), parts.value(1).toInt());
        },
        [this] { render(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(trackerNote(text::validationNote(), this));
    // The selectors wrap onto a second line when the dialog is narrow.
    m_selectors = new QWidget(this);
    auto *wrap = new WrapRowLayout(m_selectors, 12, 8);
    wrap->addWidget(trackerSegments(u"trend-tracker-validation-window"_s, {{7, u"7d"_s}, {30, u"30d"_s}},
                                    m_windowDays, [this](int days) { chooseWindow(days); }, m_selectors));
    wrap->addWidget(trackerSegments(u"trend-tracker-validation-horizon"_s,
                                    {{1, u"1h"_s}, {4, u"4h"_s}, {24, u"24h"_s}}, m_horizonHours,
                                    [this](int hours) { chooseHorizon(hours); }, m_selectors));
    column->addWidget(m_selectors);
    auto *area = new QWidget(this);
    m_resultLayout = new QVBoxLayout(area);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area, 1);
    // Comes last because render() searches m_selectors, asks the cache and adds to m_resultLayout.
    render();
}

// Destroying the cache marks it as gone, so an answer still under way is dropped instead of
// reaching render() through the captured pointer.
ForwardValidationView::~ForwardValidationView() = default;

QString ForwardValidationView::key() const
{
    return QString::number(m_windowDays) + u':' + QString::number(m_horizonHours);
}

// The horizon stays: with "30:4" shown, choosing 7 days asks for "7:4".
void ForwardValidationView::chooseWindow(int days)
{
    m_windowDays = days;
    render();
}

void ForwardValidationView::chooseHorizon(int hours)
{
    m_horizonHours = hours;
    render();
}

// The rebuild uses the cached entry, so a palette change sends no request: a pending pair stays
// pending and a failed one stays failed.
void ForwardValidationView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        render();
}

void ForwardValidationView::render()
{
    for (QToolButton *segment : m_selectors->findChildren<QToolButton *>()) {
        // Both groups lie under m_selectors, so the name's prefix decides which choice a button is
        // compared with. A name ending in "-window:7" yields 7 and is checked against
        // m_windowDays.
        const bool window = segment->objectName().startsWith(u"trend-tracker-validation-window:"_s);
        const int value = segment->objectName().section(u':', 1).toInt();
        segment->setChecked(value == (window ? m_windowDays : m_horizonHours));
    }
    // A fetch that finishes without suspending calls render() again from inside request(). The
    // entry is stored before the fetch starts, so the inner call finds it and sends nothing; the
    // outer call then replaces the result the inner one built.
    const DialogRequestEntry &entry = m_cache->request(key());
    // On a retry, the pressed button belongs to this old result and its handler is still running,
    // so the widget may not be deleted on the spot.
    if (m_result) {
        m_result->hide();
        m_result->deleteLater();
    }
    if (!entry.finished) {
        m_result = trackerPending(kKey + u"-loading"_s);
    } else if (!entry.answer) {
        // The key is read at the press and still names the failed pair, because changing a choice
        // replaces this widget.
        m_result = trackerFailed(kKey, text::validationFailed(), [this] {
            m_cache->refresh(key());
            render();
        });
    } else {
        const ForwardValidationReading reading = readForwardValidation(*entry.answer, AppLocalizations::current());
        if (reading.empty()) {
            auto *empty = new QLabel(text::validationEmpty());
            empty->setObjectName(kKey + u"-empty"_s);
            empty->setWordWrap(true);
            empty->setAlignment(Qt::AlignCenter);
            m_result = trackerCentred(empty);
        } else {
            m_result = resultView(reading);
        }
    }
    m_resultLayout->addWidget(m_result);
    m_result->show();
}

QDialog *forwardValidationDialog(ForwardValidationView::Fetch fetch)
{
    auto *view = new ForwardValidationView(std::move(fetch));
    return trackerDialog({.key = u"trend-tracker-validation-dialog"_s,
                          .title = trendText::forwardValidation(),
                          .body = view,
                          .mainAction = trendText::close()},
                         kContentWidth, kContentHeight);
}

QDialog *openForwardValidation(const SessionStore &session, const ApiClient &api)
{
    const std::optional<QString> &token = session.token();
    if (!token || token->isEmpty())
        return nullptr;
    // The fetch owns copies of the client and token, so it does not depend on the session once the
    // dialog is open.
    QDialog *dialog = forwardValidationDialog([api, token = *token](int days, int hours) {
        return fetchTrendTrackerPerformance(api, token, days, hours);
    });
    showTrackerDialog(dialog);
    return dialog;
}

} // namespace vantorel
