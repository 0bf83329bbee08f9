/*
 * Shows one symbol's lifecycle changes over a chosen window of 24 hours, 7 days or 30 days. The
 * chosen window and the wide flag are the state that render draws from; a click, a crossing of the
 * width limit or the cache's callback leads back to it. render asks the cache for the window's
 * entry and replaces the result area with a ring, a failure text with Refresh, an empty note or a
 * list of event cards. openLifecycleTimeline checks the session, binds the request to its token
 * and time zone, and shows the dialog.
 */
#include "panels/trends/tracker/lifecycle_timeline_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/view_switch.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/lifecycle_timeline_lines.h"
#include "panels/trends/tracker/trend_code_icons.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_tracker_requests.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kMaxWidth = 680;
// The greatest dialog width less the layout's side margins: 680 - 2 * 16 = 648.
constexpr int kContentWidth = 648;
constexpr int kContentHeight = 430;
constexpr int kIconBox = 40;
constexpr int kIcon = 22;
// Hours and label: 7 * 24 = 168 and 30 * 24 = 720. The hours serve as cache key, as request
// argument and as the end of the segment's object name.
const std::pair<int, const char16_t *> kWindows[] = {{24, u"24h"}, {168, u"7d"}, {720, u"30d"}};

// A line that shrinks its text to fit instead of wrapping.
class FitLine final : public QLabel
{
public:
    FitLine(const QString &text, QWidget *parent)
        : QLabel(text, parent)
        , m_text(text)
    {
        setTextFormat(Qt::PlainText);
        setProperty("role", u"muted"_s);
        // Kept apart from the current font, so that a line which was shrunk can grow again when
        // there is more room.
        m_size = font().pointSizeF() * 0.92;
        // With the width ignored, a long text does not force the card wider. The layout settles
        // the width, and resizeEvent then fits the text to it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        QFont f = font();
        double size = m_size;
        f.setPointSizeF(size);
        // Starts from the full size on each resize and goes down in half points. From 9.2 it tries
        // 8.7, 8.2 and so on; the last step is from 6.2 to 5.7, after which a text that is still
        // too long is cut off.
        while (size > 6 && QFontMetricsF(f).horizontalAdvance(m_text) > width()) {
            size -= 0.5;
            f.setPointSizeF(size);
        }
        // Setting a font can set off another layout round, so it is done only on a change.
        if (f != font())
            setFont(f);
    }

private:
    QString m_text;
    double m_size;
};

// Both layouts hold the same parts. The wide one puts the icon beside all three lines; the narrow
// one puts it beside the heading alone, so the detail lines get the card's full width before they
// have to shrink.
QWidget *eventCard(const QJsonObject &event, bool wide, QWidget *parent)
{
    const AppLocalizations &l = AppLocalizations::current();
    const QString id = trendTextOf(event.value(u"id"_s));
    // An event without a lifecycle is drawn with the colour and icon of "dormant".
    const QString lifecycle =
        trendFieldPresent(event, u"lifecycle"_s) ? trendTextOf(event.value(u"lifecycle"_s)) : u"dormant"_s;
    const QColor color = trendLifecycleColor(lifecycle, trendTone());
    auto *card = new QWidget(parent);
    card->setObjectName(u"trend-tracker-timeline-event:"_s + id);
    card->setProperty("wide", wide);
    auto *icon = new QLabel(card);
    icon->setPixmap(trendCodeIcon(trendLifecycleIcon(lifecycle), color).pixmap(kIcon, kIcon));
    icon->setFixedWidth(kIconBox);
    icon->setAlignment(Qt::AlignCenter);
    auto *heading = new QLabel(timelineHeading(event, l), card);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *line1 = new FitLine(timelineDetailLine1(event, l), card);
    line1->setObjectName(u"trend-tracker-timeline-detail-line-1:"_s + id);
    auto *line2 = new FitLine(timelineDetailLine2(event, l), card);
    line2->setObjectName(u"trend-tracker-timeline-detail-line-2:"_s + id);
    if (wide) {
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(12);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto *text = new QVBoxLayout();
        text->setSpacing(2);
        text->addWidget(heading);
        text->addWidget(line1);
        text->addWidget(line2);
        row->addLayout(text, 1);
    } else {
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(8, 6, 8, 6);
        column->setSpacing(2);
        auto *top = new QHBoxLayout();
        top->setSpacing(0);
        top->addWidget(icon);
        top->addWidget(heading, 1);
        column->addLayout(top);
        column->addWidget(line1);
        column->addWidget(line2);
    }
    return card;
}

QWidget *centred(QWidget *child, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    // The alignment keeps the child at its preferred size in the middle instead of stretching it
    // over the area.
    column->addWidget(child, 0, Qt::AlignCenter);
    column->addStretch(1);
    return box;
}
} // namespace

// The order matters: render uses the cache, the segments and the result layout, so all three are
// made before the call at the end. That call also makes the first request.
LifecycleTimelineDialog::LifecycleTimelineDialog(QString symbol, Fetch fetch, QWidget *parent)
    : QDialog(parent)
    , m_symbol(std::move(symbol))
{
    setObjectName(u"trend-tracker-timeline-dialog"_s);
    setWindowTitle(m_symbol + u" · "_s + trendText::lifecycleHistory());
    setMaximumWidth(kMaxWidth);
    // The callback holds this. The cache is a member, so it is owned by the dialog it draws.
    m_cache = std::make_unique<DialogRequestCache<int>>(std::move(fetch), [this] { render(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(8);
    auto *title = new QLabel(windowTitle(), this);
    title->setObjectName(u"trend-tracker-timeline-title"_s);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    column->addWidget(title);
    auto *note = new QLabel(trendText::timelineNote(), this);
    note->setWordWrap(true);
    note->setProperty("role", u"muted"_s);
    column->addWidget(note);
    m_segments = new QWidget(this);
    m_segments->setObjectName(u"trend-tracker-timeline-window"_s);
    auto *segments = new QHBoxLayout(m_segments);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    for (std::size_t i = 0; i < std::size(kWindows); ++i) {
        const auto [hours, label] = kWindows[i];
        auto *segment = new QToolButton(m_segments);
        segment->setObjectName(u"trend-tracker-timeline-window:"_s + QString::number(hours));
        segment->setText(QString::fromUtf16(label));
        segment->setCheckable(true);
        segment->setProperty(kSegmentedProperty, true);
        segment->setProperty("segmentEdge", i == 0 ? u"first"_s : i + 1 == std::size(kWindows) ? u"last"_s : u"middle"_s);
        segment->setFocusPolicy(Qt::StrongFocus);
        connect(segment, &QToolButton::clicked, this, [this, hours = hours] { chooseWindow(hours); });
        segments->addWidget(segment);
    }
    segments->addStretch(1);
    m_segments->setStyleSheet(segmentedButtonSheet(10, 30));
    column->addWidget(m_segments);
    auto *area = new QWidget(this);
    area->setMinimumSize(std::min(kContentWidth, 320), 200);
    area->resize(kContentWidth, kContentHeight);
    m_resultLayout = new QVBoxLayout(area);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(trendText::close(), QDialogButtonBox::AcceptRole);
    close->setObjectName(u"trend-tracker-timeline-close"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    resize(kMaxWidth, kContentHeight + 160);
    render();
}

LifecycleTimelineDialog::~LifecycleTimelineDialog() = default;

// Renders even if the window is unchanged. A click on the checked segment has just toggled it off,
// and render checks it again.
void LifecycleTimelineDialog::chooseWindow(int hours)
{
    m_windowHours = hours;
    render();
}

void LifecycleTimelineDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Measures the result area and not the dialog, whose width includes the margins.
    const bool wide = m_resultLayout->parentWidget()->width() >= kWideWidth;
    // The cards are rebuilt only when the limit is crossed. Other resizes leave them alone, and so
    // keep the list's scroll position.
    if (wide != m_wide) {
        m_wide = wide;
        render();
    }
}

void LifecycleTimelineDialog::render()
{
    // The buttons are not an exclusive group; this loop keeps just one checked. The colon makes
    // the whole number match: 24 fits a name ending in ":24" and not one ending in ":124".
    for (QToolButton *segment : m_segments->findChildren<QToolButton *>())
        segment->setChecked(segment->objectName().endsWith(u':' + QString::number(m_windowHours)));
    // Runs on every render, so the cache must accept repeated requests for the same window. An
    // entry has three states: not finished, finished without an answer, which counts as failed,
    // and finished with one.
    const DialogRequestEntry &entry = m_cache->request(m_windowHours);
    QWidget *area = m_resultLayout->parentWidget();
    if (m_result)
        m_result->deleteLater();
    if (!entry.finished) {
        auto *ring = new BusyIndicator(28, 3);
        ring->setObjectName(u"trend-tracker-timeline-loading"_s);
        m_result = centred(ring, area);
    } else if (!entry.answer) {
        auto *box = new QWidget();
        auto *column = new QVBoxLayout(box);
        column->setSpacing(8);
        auto *text = new QLabel(trendText::timelineFailed(), box);
        text->setObjectName(u"trend-tracker-timeline-failed"_s);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto *refresh = new QPushButton(glyphIcon(Glyph::Refresh, appliedTheme().primary), trendText::refresh(), box);
        refresh->setObjectName(u"trend-tracker-timeline-refresh"_s);
        connect(refresh, &QPushButton::clicked, this, [this] {
            // Only the window on show is asked for again. render follows, so that the area takes
            // up the entry's new state.
            m_cache->refresh(m_windowHours);
            render();
        });
        column->addWidget(refresh, 0, Qt::AlignCenter);
        m_result = centred(box, area);
    } else {
        const QList<QJsonObject> events = timelineEvents(*entry.answer);
        if (events.isEmpty()) {
            auto *text = new QLabel(trendText::timelineEmpty());
            text->setObjectName(u"trend-tracker-timeline-empty"_s);
            m_result = centred(text, area);
        } else {
            auto *scroll = new QScrollArea(area);
            scroll->setObjectName(u"trend-tracker-timeline-events"_s);
            scroll->setFrameShape(QFrame::NoFrame);
            // Makes the list follow the viewport's width, which is what gives each FitLine its
            // width to fit. With the horizontal bar off, wider content could not be scrolled to.
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto *list = new QWidget();
            auto *column = new QVBoxLayout(list);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            for (qsizetype i = 0; i < events.size(); ++i) {
                if (i > 0) {
                    auto *divider = new QFrame(list);
                    divider->setFrameShape(QFrame::HLine);
                    divider->setProperty("role", u"divider"_s);
                    divider->setFixedHeight(1);
                    column->addWidget(divider);
                }
                column->addWidget(eventCard(events[i], m_wide, list));
            }
            // Takes up the spare height, so that a few cards stay at the top instead of spreading
            // out.
            column->addStretch(1);
            scroll->setWidget(list);
            m_result = scroll;
        }
    }
    // Each branch above has set m_result, so a widget is there to add.
    m_resultLayout->addWidget(m_result);
}

// Returns null, without opening anything, when the session has no token or an empty one; callers
// must allow for that.
LifecycleTimelineDialog *openLifecycleTimeline(const SessionStore &session, const QString &symbol, const ApiClient &api)
{
    const std::optional<QString> &token = session.token();
    if (!token || token->isEmpty())
        return nullptr;
    const QString zone = session.timezone();
    auto *dialog = new LifecycleTimelineDialog(
        symbol, [api, token = *token, symbol, zone](const int &hours) {
            return fetchTrendTrackerTransitions(api, token, symbol, hours, zone);
        });
    if (Navigator *navigator = Navigator::current())
        QCoro::Task<int> shown = navigator->showDialog(dialog);
    else
    {
        // Without a navigator the dialog deletes itself on close, so the returned pointer must not
        // be used after that.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    }
    return dialog;
}

} // namespace vantorel
