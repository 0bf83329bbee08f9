/*
 * Turns typed text into result tiles and runs the one picked. An edit of the field leads to
 * render, which hands buildResults to the result slot under a key; buildResults takes the entries
 * from candidates and groups them by kind. The user's coins arrive from a coroutine, which stores
 * them, clears the loading flag and renders again. Picked results, Enter, Escape and the back
 * button meet in closeThenRun, which leaves the page before it runs an action. The field, the
 * clear button and the result slot must exist before the first render.
 */
#include "dashboard/search/app_search.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/navigation/back_action.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString hint()
{
    return pickText(u"Search coins, widgets and settings", u"Cari syiling, widget dan tetapan", u"搜索币种、小组件和设置",
                    u"搜尋幣種、小工具和設定");
}

QString headingOf(AppSearchKind kind)
{
    // Without a default case a compiler can warn about a new kind that has no heading. Setting
    // leaves the switch to share the final return.
    switch (kind) {
    case AppSearchKind::Coin:
        return pickText(u"Coins", u"Syiling", u"币种", u"幣種");
    case AppSearchKind::Widget:
        return pickText(u"Widgets", u"Widget", u"小组件", u"小工具");
    case AppSearchKind::Setting:
        break;
    }
    return pickText(u"Settings", u"Tetapan", u"设置", u"設定");
}

QString emptyText(const QString &query)
{
    // The query is joined on rather than put in through arg, so a typed %1 stays as typed. The
    // label showing it uses plain text, so typed tags appear as characters too.
    const QString en = u"Nothing found for “"_s + query + u"”"_s;
    const QString ms = u"Tiada hasil untuk “"_s + query + u"”"_s;
    const QString zh = u"未找到“"_s + query + u"”的结果"_s;
    const QString zhHant = u"找不到「"_s + query + u"」的結果"_s;
    return pickText(en, ms, zh, zhHant);
}

QString offerText(const QString &coin)
{
    const QString en = u"Add "_s + coin + u" in My Coins"_s;
    const QString ms = u"Tambah "_s + coin + u" dalam Syiling Saya"_s;
    const QString zh = u"在我的代币中添加 "_s + coin;
    const QString zhHant = u"在我的代幣中新增 "_s + coin;
    return pickText(en, ms, zh, zhHant);
}

// Draws its content with child labels in the button's own layout. Plain labels pass mouse presses
// on to the button, so a click on the title counts. The text column takes the stretch, which lets
// buildResults append a bell at the right edge.
QPushButton *tile(const QString &key, Glyph glyph, const QString &title, const std::optional<QString> &subtitle,
                  QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    auto *button = new QPushButton(parent);
    // Enter opens a result, as Space does (outside a dialog a push button takes only Space).
    button->setAutoDefault(true);
    button->setObjectName(key);
    button->setFlat(true);
    // A push button takes its size hint from its own text and icon, both empty here, so the height
    // is set by hand: 52 pixels with a subtitle, 40 without.
    button->setMinimumHeight(subtitle ? 52 : 40);
    button->setStyleSheet(u"QPushButton { text-align: left; border-radius: 8px; }"
                          " QPushButton:focus { background: %1; }"_s.arg(theme.surfaceContainerHighest.name()));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(10, 4, 10, 4);
    auto *icon = new QLabel(button);
    icon->setPixmap(glyphIcon(glyph, theme.primary).pixmap(20, 20));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(0);
    auto *label = new QLabel(title, button);
    label->setTextFormat(Qt::PlainText);
    texts->addWidget(label);
    if (subtitle) {
        auto *sub = new QLabel(*subtitle, button);
        sub->setTextFormat(Qt::PlainText);
        sub->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    return button;
}
} // namespace

AppSearch::AppSearch(AppSearchInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    setObjectName(u"app-search"_s);
    const ThemeTokens &theme = appliedTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    auto *header = new QHBoxLayout();
    auto *back = new QToolButton(this);
    back->setObjectName(u"app-search-back"_s);
    back->setIcon(glyphIcon(Glyph::ArrowBack, theme.onSurface));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { closeThenRun({}); });
    m_field = new QLineEdit(this);
    m_field->setObjectName(u"app-search-field"_s);
    m_field->setPlaceholderText(hint());
    m_field->setClearButtonEnabled(false);
    m_field->installEventFilter(this);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(u"app-search-clear"_s);
    m_clear->setIcon(glyphIcon(Glyph::Close, theme.onSurfaceVariant));
    m_clear->setToolTip(pickText(u"Clear", u"Kosongkan", u"清除", u"清除"));
    m_clear->setAutoRaise(true);
    header->addWidget(back);
    header->addWidget(m_field, 1);
    header->addWidget(m_clear);
    column->addLayout(header);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_results = new KeyedSlot();
    scroll->setWidget(m_results);
    column->addWidget(scroll, 1);

    connect(m_field, &QLineEdit::textChanged, this, &AppSearch::render);
    connect(m_field, &QLineEdit::returnPressed, this, &AppSearch::submit);
    connect(m_clear, &QToolButton::clicked, m_field, &QLineEdit::clear);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { closeThenRun({}); });
    setBackAction(this, [this] { closeThenRun({}); });
    render();
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
    // Comes last because, without a loader, the coroutine runs straight through to its own render.
    loadCoins();
}

QCoro::Task<> AppSearch::loadCoins()
{
    // The page can be deleted while the coins load, so the coroutine keeps a weak pointer and
    // checks it after the wait before it touches a member.
    QPointer self(this);
    if (m_inputs.loadCoins) {
        try {
            QCoro::Task<QStringList> load = m_inputs.loadCoins();
            const QStringList coins = co_await load;
            if (self)
                m_coins = coins;
        } catch (const std::exception &) {
            // A failed load shows no coins and no message.
        }
    }
    if (!self)
        co_return;
    // The flag falls after a failure and without a loader as well; otherwise the busy indicator
    // would stay and neither the empty message nor the coin offer could appear.
    m_loadingCoins = false;
    render();
}

QList<AppSearchEntry> AppSearch::candidates() const
{
    // Coins come first, then the given entries in their own order. A blank field returns that list
    // unranked. Text such as "/" is not blank but normalises to nothing, so it finds no entries.
    const QString query = m_field->text().trimmed();
    QList<AppSearchEntry> all = coinSearchEntries(m_coins, bool(m_inputs.onOpenChart), currentAppLanguage());
    for (AppSearchEntry &coin : all) {
        const QString pair = coin.title;
        // Follows the same condition as the bool given to coinSearchEntries, so subtitle and
        // action agree. Callback and pair are captured by value, so the action does not reach back
        // into this page.
        coin.action = m_inputs.onOpenChart ? std::function<void()>([open = m_inputs.onOpenChart, pair] { open(pair); })
                                           : std::function<void()>([alert = m_inputs.onSetAlert, pair] {
                                                 if (alert)
                                                     alert(pair);
                                             });
    }
    all += m_inputs.entries;
    return query.isEmpty() ? all : rankSearchEntries(all, query);
}

void AppSearch::closeThenRun(const std::function<void()> &action)
{
    Navigator *navigator = Navigator::current();
    // Pops only while this page is the top screen with another beneath it, so a second Escape
    // cannot close a different screen.
    if (navigator && navigator->depth() > 1 && navigator->screenAt(navigator->depth() - 1) == this)
        navigator->pop();
    // Runs after the pop: a screen opened by the action would otherwise be on top, and the check
    // above would leave the search page underneath. No member is read from here on, as the pop may
    // end the page's life.
    if (action)
        action();
}

void AppSearch::submit()
{
    const QList<AppSearchEntry> found = candidates();
    // With no entries Enter does nothing; the tile that offers to add a coin is not a candidate
    // and has to be pressed itself.
    if (!found.isEmpty())
        closeThenRun(found.first().action);
}

void AppSearch::render()
{
    const QString query = m_field->text().trimmed();
    m_clear->setVisible(!query.isEmpty());
    // Joins the page state the results are built from, such as "btc|BTC/USDT,ETH/USDT|0" once two
    // coins are loaded. New state read by buildResults belongs in here too, or a change in it
    // would leave the key the same.
    const QString key = query + u'|' + m_coins.join(u',') + u'|' + QString::number(m_loadingCoins);
    m_results->setContent(key, [this] { return buildResults(); });
}

QWidget *AppSearch::buildResults()
{
    const QString query = m_field->text().trimmed();
    const QList<AppSearchEntry> found = candidates();
    const ThemeTokens &theme = appliedTheme();
    auto *box = new QWidget();
    box->setObjectName(u"app-search-results"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    QPointer<AppSearch> self(this);
    for (AppSearchKind kind : {AppSearchKind::Coin, AppSearchKind::Widget, AppSearchKind::Setting}) {
        QList<AppSearchEntry> ofKind;
        for (const AppSearchEntry &entry : found) {
            if (entry.kind == kind)
                ofKind.append(entry);
        }
        if (ofKind.isEmpty())
            continue;
        auto *heading = new QLabel(headingOf(kind), box);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setStyleSheet(u"color: %1; padding-top: 8px;"_s.arg(theme.primary.name()));
        column->addWidget(heading);
        for (const AppSearchEntry &entry : ofKind) {
            QPushButton *button =
                tile(u"app-search-result:"_s + entry.id, entry.icon, entry.title, entry.subtitle, box);
            connect(button, &QPushButton::clicked, this, [self, action = entry.action] {
                if (self)
                    self->closeThenRun(action);
            });
            // Without a chart the tile itself leads to the alerts, so the bell is added only
            // beside a chart action. As a tool button it takes its own clicks, and the Down key,
            // which looks for push buttons, passes over it.
            if (entry.kind == AppSearchKind::Coin && m_inputs.onOpenChart) {
                const QString pair = entry.title;
                auto *bell = new QToolButton(button);
                bell->setObjectName(u"app-search-alerts:"_s + pair);
                bell->setIcon(glyphIcon(Glyph::CampaignOutlined, theme.onSurfaceVariant));
                bell->setToolTip(pickText(u"Price alerts", u"Makluman harga", u"价格提醒", u"價格提醒"));
                bell->setAutoRaise(true);
                connect(bell, &QToolButton::clicked, this, [self, alert = m_inputs.onSetAlert, pair] {
                    if (self)
                        self->closeThenRun([alert, pair] {
                            if (alert)
                                alert(pair);
                        });
                });
                button->layout()->addWidget(bell);
            }
            column->addWidget(button);
        }
    }
    // While coins load, a typed query gets the indicator and the empty message below is held back,
    // since a match may still arrive.
    if (m_loadingCoins && !query.isEmpty()) {
        auto *busy = new BusyIndicator(22, 2, box);
        busy->setObjectName(u"app-search-loading"_s);
        column->addWidget(busy, 0, Qt::AlignHCenter);
    }
    if (!m_loadingCoins && found.isEmpty()) {
        auto *empty = new QLabel(emptyText(query), box);
        empty->setObjectName(u"app-search-empty"_s);
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(60);
        column->addWidget(empty);
    }
    // A coin name can look like an ordinary word: "theme" has a fitting shape, but if the Settings
    // entry is among the inputs its keyword matches, and no offer to add THEME appears.
    const bool findsAppPart = std::any_of(found.begin(), found.end(),
                                          [](const AppSearchEntry &entry) { return entry.kind != AppSearchKind::Coin; });
    if (const std::optional<QString> coin = coinOfferFor(query, m_coins, m_loadingCoins, findsAppPart)) {
        QPushButton *offer = tile(u"app-search-add-coin"_s, Glyph::CandlestickChart, offerText(*coin), std::nullopt, box);
        connect(offer, &QPushButton::clicked, this, [self, open = m_inputs.onOpenMyCoins] {
            if (self)
                self->closeThenRun(open);
        });
        column->addWidget(offer);
    }
    column->addStretch(1);
    return box;
}

bool AppSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down) {
            // Down enters the results at their first tile.
            const QList<QPushButton *> tiles = m_results->findChildren<QPushButton *>();
            if (!tiles.isEmpty()) {
                tiles.first()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        // Covers an Escape that reaches the field as a key press. If the shortcut has already
        // closed the page, closeThenRun pops nothing more.
        if (key->key() == Qt::Key_Escape) {
            closeThenRun({});
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantorel
