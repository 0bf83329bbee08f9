/*
 * Shows the breakout feed as filters, a status line and a body that is a busy sign, a retry
 * button, an empty note or the list. Changes of the state, the window size, the palette, the
 * language and the owner's inputs all end in render(), which reads the state's fields and updates
 * the three sections in turn. Keys of what was last shown keep a section from being rebuilt
 * without need. User actions go the other way, through callbacks that call the state, whose
 * changed signal is connected to render().
 */
#include "panels/scanner/lifecycle/breakout_feed_panel.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/value_readers.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/legend_dot_row.h"
#include "panels/scanner/lifecycle/breakout_episode_list.h"
#include "panels/scanner/lifecycle/breakout_feed_rules.h"
#include "panels/scanner/lifecycle/breakout_feed_texts.h"
#include "panels/scanner/lifecycle/breakout_filters.h"
#include "foundation/widgets/wrap_row_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Used by isCompact and as the breakpoint of the filter controls, so both switch at the same
// number: a window 599 wide is compact, one of 600 is not.
constexpr int kCompactWidth = 600;

// The box has no parent yet, so the caller has to hand it to an owner. The stretches above and
// below keep the content in the middle.
QWidget *centred(QWidget *content, const QString &key, bool fullWidth = false)
{
    auto *box = new QWidget();
    box->setObjectName(key);
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    // A wrapping text takes the row and centres its lines; anything else keeps its own size.
    column->addWidget(content, 0, fullWidth ? Qt::Alignment() : Qt::AlignCenter);
    column->addStretch(1);
    return box;
}

// Data already received wins over both a running refresh and an error, so a failed refresh keeps
// the old list on screen. Without data, a running load hides an earlier error. No data, no error
// and no load gives "empty".
QString bodyKind(const BreakoutFeedFields &fields, bool hasEpisodes)
{
    if (fields.refreshing && !fields.data)
        return u"loading"_s;
    if (fields.error && !fields.data)
        return u"retry"_s;
    return hasEpisodes ? u"list"_s : u"empty"_s;
}
} // namespace

BreakoutFeedPanel::BreakoutFeedPanel(BreakoutFeedState::Services services, BreakoutFeedOwnerInputs owner,
                                     QWidget *parent)
    : QWidget(parent)
    , m_state(std::make_unique<BreakoutFeedState>(std::move(services), std::move(owner)))
{
    setObjectName(u"breakout-feed-panel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_filters = new CollapsibleControls(this);
    m_filters->setObjectName(u"breakout-feed-filters"_s);
    m_filters->setBreakpoint(kCompactWidth);
    m_filters->setTitle(breakoutFeedText::filterAndSort());
    column->addWidget(m_filters);
    m_status = new PanelStatusBar(this);
    m_status->setObjectName(u"breakout-feed-status"_s);
    m_status->setOuterSpacing(QMargins(0, 6, 0, 6));
    m_status->setRefreshing(false);
    column->addWidget(m_status);
    m_divider = new QFrame(this);
    m_divider->setObjectName(u"breakout-feed-divider"_s);
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    column->addWidget(m_divider);
    column->addSpacing(8);
    m_body = new KeyedSlot(this);
    m_body->setObjectName(u"breakout-feed-body"_s);
    column->addWidget(m_body, 1);
    // Compactness follows the window and not the panel, so the panel's own resize events would not
    // be enough.
    m_watch = new WindowSizeWatch(this, [this] { render(); });
    // Notes the part of the object name before the first colon, so "name:value" leaves "name".
    // When the application loses focus, now is null and the note stays; renderFilters uses it to
    // give the focus back after a rebuild.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A menu or sheet that takes the focus for a while keeps the note; anything else on the
        // page replaces it.
        if (now && m_filters->isAncestorOf(now))
            m_filterFocusKey = now->objectName().section(u':', 0, 0);
        else if (now && now->window() == window())
            m_filterFocusKey.clear();
    });
    // Connected before start(), so that changes made while starting already reach render(). The
    // widgets above must exist by then, since render() uses them.
    connect(m_state.get(), &BreakoutFeedState::changed, this, &BreakoutFeedPanel::render);
    render();
    m_state->start();
}

// The state member is destroyed before the base class deletes the child widgets. Callbacks held by
// those children therefore reach the state through a QPointer, which is null by then.
BreakoutFeedPanel::~BreakoutFeedPanel()
{
    m_state->close();
}

void BreakoutFeedPanel::setOwnerInputs(BreakoutFeedOwnerInputs owner)
{
    m_state->setOwnerInputs(std::move(owner));
    // The filter choices and the legend's visibility come from the owner's inputs, so they are
    // drawn again here.
    render();
}

QWidget *BreakoutFeedPanel::bodyContent() const
{
    return m_body->content();
}

// Null while the body shows something other than the list.
BreakoutEpisodeList *BreakoutFeedPanel::list() const
{
    return qobject_cast<BreakoutEpisodeList *>(m_body->content());
}

bool BreakoutFeedPanel::isCompact() const
{
    return windowLayoutSize(this).width() < kCompactWidth;
}

// Names what is baked into built widgets: theme mode, choice of market colours and language. The
// section keys include it, so a new setting that affects built texts or colours has to be added
// here to cause a rebuild.
QString BreakoutFeedPanel::styleKey() const
{
    return QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(MarketColors().choice())) + u'-'
           + appLanguageLocaleName(currentAppLanguage());
}

void BreakoutFeedPanel::render()
{
    // A callback of this render (the owner's refreshing flag) may ask for another: run it after.
    if (m_rendering) {
        m_renderAgain = true;
        return;
    }
    m_rendering = true;
    // The style is read afresh in each pass, as the callback that asked for another render may
    // have changed it. Requests that arrive during one pass merge into a single further pass.
    do {
        m_renderAgain = false;
        const QString style = styleKey();
        renderFilters();
        renderStatus(style);
        renderBody(style);
    } while (m_renderAgain);
    m_rendering = false;
}

void BreakoutFeedPanel::renderFilters()
{
    const BreakoutFeedFields &fields = m_state->fields();
    const BreakoutFilterChoices choices = breakoutFilterChoices(fields, m_state->owner().ownerSymbols);
    // The actions are stored in the controls and may be called late, so they hold a guarded
    // pointer and do nothing once the state is gone.
    QPointer<BreakoutFeedState> state(m_state.get());
    const BreakoutFilterActions actions{
        .symbol = [state](const QString &v) { if (state) state->changeSymbol(v); },
        .minTimeframe = [state](const QString &v) { if (state) state->changeMinTimeframe(v); },
        .direction = [state](const QString &v) { if (state) state->changeDirection(v); },
        .status = [state](const QString &v) { if (state) state->changeLifecycleStatus(v); },
        .window = [state](int hours) { if (state) state->changeWindowHours(hours); },
        .windowText = [state](const QString &v) { if (state) state->changeWindowText(v); }};
    const bool compact = isCompact();
    // Only a change of what the controls show rebuilds them.
    const QString key = QStringList{styleKey(), compact ? u"c"_s : u"w"_s, fields.symbol, fields.minTimeframe,
                                    fields.direction, fields.lifecycleStatus, QString::number(fields.windowHours),
                                    choices.symbol.choices.join(u','), choices.minTimeframe.choices.join(u','),
                                    choices.direction.choices.join(u','), choices.status.choices.join(u','),
                                    QString::number(choices.windows.size())}
                            .join(u'|');
    // Leaving here keeps open controls and their focus untouched when a render was caused by
    // something else, such as a new answer.
    if (key == m_filtersKey)
        return;
    m_filtersKey = key;
    // A control's keys carry its value: the one that had the focus gets it back under its new key.
    const QString focusedKey = m_filterFocusKey;
    // The focus note was copied first, because replacing the controls can move the focus and so
    // change m_filterFocusKey through the focusChanged handler.
    m_filters->setTitle(breakoutFeedText::filterAndSort());
    m_filters->setSummary(breakoutFilterSummary(fields));
    m_filters->setQuickPicks(breakoutQuickPicks(choices, actions));
    // The builder captures copies, so it does not depend on the locals of this render.
    m_filters->setContent([fields, choices, actions, compact] {
        return breakoutFilterArea(fields, choices, actions, compact);
    });
    if (focusedKey.isEmpty())
        return;
    // After the current event: a menu that chose the value hands the focus back as it closes.
    QPointer<CollapsibleControls> filters(m_filters);
    const auto refocus = [filters, focusedKey] {
        if (!filters)
            return;
        // The window's focus child (the window itself may wait to be active again). The bar's own
        // fallback puts it on its first control; focus moved elsewhere on the page stays there.
        if (QWidget *focused = filters->window()->focusWidget(); focused && focused->isVisible()
            && (!filters->isAncestorOf(focused) || focused->objectName().section(u':', 0, 0) == focusedKey))
            return;
        // A new value changes the name after the colon, so only the part before it is compared.
        // Hidden controls and those that take no focus are passed over, and the first match gets
        // the focus.
        for (QWidget *widget : filters->findChildren<QWidget *>()) {
            if (widget->objectName().section(u':', 0, 0) == focusedKey && widget->isVisible()
                && widget->focusPolicy() != Qt::NoFocus) {
                widget->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    };
    // With m_filters as context, the timer does not fire once the controls are destroyed.
    QTimer::singleShot(0, m_filters, refocus);
}

void BreakoutFeedPanel::renderStatus(const QString &style)
{
    const BreakoutFeedFields &fields = m_state->fields();
    // Without data this is an empty object, so both counts in the legend are 0.
    const QJsonObject answer = fields.data.value_or(QJsonObject());
    const qint64 longCount = asIntOrZero(answer.value(u"long"_s).toVariant());
    const qint64 shortCount = asIntOrZero(answer.value(u"short"_s).toVariant());
    const QString legendKey = style + u'|' + QString::number(longCount) + u'|' + QString::number(shortCount);
    // The divider's colour depends on the theme alone, which is part of the style in this key, so
    // it is refreshed here too. m_divider fills its own background, which is why the Window role
    // colours it.
    if (legendKey != m_legendKey) {
        m_legendKey = legendKey;
        const MarketColors colors;
        const QColor green(0xFF4CAF50);
        const QColor red(0xFFFF5252);
        auto *legend = new QWidget();
        legend->setObjectName(u"breakout-feed-legend"_s);
        auto *row = new WrapRowLayout(legend, 12, 4);
        // Both calls pass the same green and red, and MarketColors decides which of them means
        // rising.
        row->addWidget(legendDotRow(colors.risingColor(green, red),
                                    breakoutFeedText::bullish() + u' ' + QString::number(longCount), legend));
        row->addWidget(legendDotRow(colors.fallingColor(green, red),
                                    breakoutFeedText::bearish() + u' ' + QString::number(shortCount), legend));
        m_status->setLegend(legend);
        QPalette palette = m_divider->palette();
        palette.setColor(QPalette::Window, appliedTheme().outlineVariant);
        m_divider->setPalette(palette);
    }
    // Outside the key check, since the owner can switch the legend on or off while the counts stay
    // the same.
    m_status->setShowLegend(m_state->owner().showLegend);
    // Stays unset when there is no data or last_updated is empty, and is passed on that way, so an
    // old time does not linger.
    std::optional<QString> refreshed;
    if (fields.data) {
        if (const QString text = stringValue(answer.value(u"last_updated"_s)); !text.isEmpty())
            refreshed = text;
    }
    m_status->setLastRefreshed(refreshed);
}

void BreakoutFeedPanel::renderBody(const QString &style)
{
    const BreakoutFeedFields &fields = m_state->fields();
    // The cards' texts and colours, once per answer (and per language, theme and rising colour).
    if (m_viewsRevision != m_state->answerRevision() || m_viewsStyle != style) {
        // Both parts are stored before building, so later renders with the same answer and style,
        // such as those from a window resize, reuse m_views.
        m_viewsRevision = m_state->answerRevision();
        m_viewsStyle = style;
        m_views = breakoutEpisodeViews(fields.data, MarketColors());
    }
    const QString kind = bodyKind(fields, !m_views.isEmpty());
    const bool compact = isCompact();
    QPointer<BreakoutFeedState> state(m_state.get());
    // The key holds the kind and the style but not the answer, so a new answer of the same kind
    // keeps the list widget and refills it below. The builder captures by reference and so relies
    // on running inside this call.
    const bool made = m_body->setContent(kind + u'|' + style, [&]() -> QWidget * {
        if (kind == u"loading")
            return centred(new BusyIndicator(), u"breakout-feed-loading"_s);
        if (kind == u"retry") {
            auto *retry = new QPushButton(glyphIcon(Glyph::Refresh, appliedTheme().primary), breakoutFeedText::retry());
            retry->setObjectName(u"breakout-feed-retry"_s);
            retry->setFlat(true);
            retry->setCursor(Qt::PointingHandCursor);
            // A QCoro task starts at once and goes on after its Task object is dropped, so the
            // handler does not wait for the load.
            connect(retry, &QPushButton::clicked, retry, [state] {
                if (state)
                    QCoro::Task<> load = state->loadBreakoutFeed();
            });
            return centred(retry, u"breakout-feed-retry-box"_s);
        }
        if (kind == u"empty") {
            auto *text = new QLabel(breakoutFeedText::noEpisodes());
            text->setObjectName(u"breakout-feed-empty"_s);
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignCenter);
            text->setProperty("role", u"muted"_s);
            return centred(text, u"breakout-feed-empty-box"_s, true);
        }
        return new BreakoutEpisodeList([state](const QString &coin) {
            if (state && state->owner().onOpenReplay) {
                // A copy, because the call may replace the owner's inputs and with them the
                // function that is still running.
                const auto open = state->owner().onOpenReplay;
                open(coin);
            }
        });
    });
    auto *list = qobject_cast<BreakoutEpisodeList *>(m_body->content());
    if (!list)
        return;
    const QString listKey = QString::number(m_viewsRevision) + u'|' + style;
    // Set before the episodes, so a new list measures its rows in the right mode from the start.
    // The call returns at once when the mode is unchanged.
    list->setCompact(compact);
    // A newly made list is empty even if the key equals the one of an earlier list, hence the
    // check of made. With the same list and key, the cards stay bound and are not measured again.
    if (made || listKey != m_listKey) {
        m_listKey = listKey;
        list->setEpisodes(m_views);
    }
}

void BreakoutFeedPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Both events change what styleKey or the built texts depend on. One that arrives during a
    // render is taken up by its next pass.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        render();
}

} // namespace vantorel
