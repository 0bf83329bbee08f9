/*
 * Shows one day's trade figures as a header with a date button above a body that is a busy
 * spinner, an empty note or a grid of metrics. Each DashboardPageState change runs render, which
 * gives both slots a key made from what they display and a builder for the widgets. The card
 * stores no report data: clicks go back to the page state, whose next change signal brings the
 * result through render again. Two exits leave this loop: the date button awaits a picker, and the
 * trades figure opens a table of closed trades for the same day.
 */
#include "dashboard/home/daily_report_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/panel_kit/date_picker.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/tables/table_views.h"
#include "foundation/widgets/focus_ring.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/trade_number_format.h"
#include "foundation/values/value_text.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kCyan(0x00, 0xBC, 0xD4);
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);

QString title() { return pickText(u"Daily Report", u"Laporan Harian", u"每日报告", u"每日報告"); }
QString noTrades()
{
    return pickText(u"No closed trades for this date.", u"Tiada dagangan ditutup untuk tarikh ini.",
                    u"该日期没有已平仓交易。", u"該日期沒有已平倉交易。");
}

// The value in the text form the backend sent it in; "-" where a figure is missing.
QString sentText(const QJsonValue &value)
{
    // A key absent from the report reads as undefined and a JSON null reads as null; both end up
    // as the dash, so callers can pass report->value(...) without checking first.
    if (value.isUndefined() || value.isNull())
        return u"-"_s;
    return valueText(value.toVariant());
}

// A metric: the value bold above its grey label; a tappable one underlines both.
QWidget *metricCell(const QString &key, const QString &value, const QString &label, const QColor &color,
                    QSizeF screen, std::function<void()> onTap, QWidget *parent)
{
    // A class local to a function cannot carry Q_OBJECT, so the cell has no signal of its own and
    // reports a tap through a plain std::function.
    class Cell final : public QWidget
    {
    public:
        std::function<void()> tap;
        using QWidget::QWidget;

    protected:
        void mouseReleaseEvent(QMouseEvent *event) override
        {
            // Qt sends the release to the widget that took the press even when the pointer has
            // since left it, so the rect test lets a user cancel by dragging off the cell. An
            // empty tap would throw if called, hence the first test.
            if (tap && rect().contains(event->position().toPoint()))
                tap();
        }
        // A tappable cell is in the Tab order and opens with Enter or Space.
        void keyPressEvent(QKeyEvent *event) override
        {
            // Key_Return is the main key and Key_Enter the keypad one. Returning here keeps the
            // event accepted; the base class would ignore it and pass it on to the parent.
            if (tap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
                tap();
                return;
            }
            QWidget::keyPressEvent(event);
        }
        void paintEvent(QPaintEvent *event) override
        {
            QWidget::paintEvent(event);
            // Drawn after the base class so that the ring lies on top.
            paintFocusRing(this);
        }
    };
    auto *cell = new Cell(parent);
    cell->setObjectName(key);
    // From here on only cell->tap may be tested, since onTap has been moved from. The pointer,
    // focus policy and underlines below all hang on that one test, so a cell without an action is
    // never a Tab stop.
    cell->tap = std::move(onTap);
    if (cell->tap) {
        cell->setCursor(Qt::PointingHandCursor);
        cell->setFocusPolicy(Qt::StrongFocus);
        cell->setAccessibleName(label);
    }
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(2, 6, 2, 6);
    column->setSpacing(2);
    auto *valueLabel = new QLabel(value, cell);
    valueLabel->setObjectName(key + u"-value"_s);
    // Report values come from the backend; plain text stops QLabel from detecting markup in them
    // and rendering it.
    valueLabel->setTextFormat(Qt::PlainText);
    valueLabel->setAlignment(Qt::AlignCenter);
    QFont font = valueLabel->font();
    font.setWeight(QFont::Bold);
    font.setPixelSize(qRound(scaledFontSize(screen, 18)));
    font.setUnderline(bool(cell->tap));
    valueLabel->setFont(font);
    valueLabel->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    auto *labelLabel = new QLabel(label, cell);
    labelLabel->setTextFormat(Qt::PlainText);
    labelLabel->setAlignment(Qt::AlignCenter);
    QFont small = labelLabel->font();
    small.setPixelSize(qRound(scaledFontSize(screen, 12)));
    small.setUnderline(bool(cell->tap));
    labelLabel->setFont(small);
    labelLabel->setStyleSheet(u"color: %1;"_s.arg(kGrey.name()));
    column->addWidget(valueLabel);
    column->addWidget(labelLabel);
    return cell;
}
} // namespace

// The header button and the closed-trades table both take the day from here, so they agree on its
// spelling. The fixed pattern does not vary with the locale, and an invalid date gives an empty
// string.
QString dailyReportDayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

DailyReportCard::DailyReportCard(DashboardPageState &state, AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(services)
{
    setObjectName(u"daily-report-card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_header = new KeyedSlot(this);
    m_body = new KeyedSlot(this);
    column->addWidget(m_header);
    column->addWidget(m_body);
    // The signal covers later changes only, so the first content needs the direct render call
    // below, made once both slots exist.
    connect(&m_state, &DashboardPageState::changed, this, &DailyReportCard::render);
    render();
}

void DailyReportCard::render()
{
    const DashboardState &state = m_state.state();
    const QString day = dailyReportDayText(state.dailyReportDate.date());
    // The key holds the day and the language, the two inputs of the header that can change between
    // renders: 7 March 2024 in English gives "header|2024-03-07en". Anything new that the builder
    // shows must be added to the key as well.
    m_header->setContent(u"header|"_s + day + pickText(u"en", u"ms", u"zh", u"zh_Hant"), [this, day] {
        auto *row = new QWidget();
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 0, 0, 0);
        auto *heading = new QLabel(title(), row);
        heading->setObjectName(u"daily-report-title"_s);
        QFont font = heading->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.2);
        heading->setFont(font);
        // With the Ignored policy the title's text width no longer sets a minimum, so on a narrow
        // card the heading gives way before the guide and date buttons do.
        heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(heading, 1);
        layout->addWidget(new PanelGuideButton(u"daily-report"_s, title(), std::nullopt, row));
        auto *date = new QPushButton(glyphIcon(Glyph::Schedule, appliedTheme().primary), day, row);
        date->setObjectName(u"daily-report-date"_s);
        date->setFlat(true);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        connect(date, &QPushButton::clicked, this, [this] { pickDailyReportDate(); });
        layout->addWidget(date);
        return row;
    });
    // While loading, the key is one fixed word, so other state changes during that time leave it
    // the same.
    QString key = u"loading"_s;
    if (!state.dailyReportLoading) {
        // Lists what the finished body depends on: the report's JSON, the mask, the language, the
        // market colour choice and the window width, which feeds the font scaling. With no report
        // the JSON part is empty, so an English key starts "body||1|en|" when the total is shown.
        key = u"body|"_s + (state.dailyReport ? QString::fromUtf8(QJsonDocument(*state.dailyReport).toJson()) : QString())
              + u'|' + QString::number(state.showTotalPnl) + u'|' + pickText(u"en", u"ms", u"zh", u"zh_Hant") + u'|'
              + QString::number(int(MarketColors().choice())) + u'|' + QString::number(window() ? window()->width() : 0);
    }
    // The builder reads the state itself instead of taking copies, so buildBody has to test
    // dailyReportLoading in step with the key chosen above.
    m_body->setContent(key, [this] { return buildBody(); });
}

QWidget *DailyReportCard::buildBody()
{
    const DashboardState &state = m_state.state();
    if (state.dailyReportLoading) {
        auto *box = new QWidget();
        box->setObjectName(u"daily-report-loading"_s);
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(new BusyIndicator(28, 3, box), 0, Qt::AlignCenter);
        return box;
    }
    const ThemeTokens &theme = appliedTheme();
    auto *card = new QFrame();
    card->setObjectName(u"daily-report-body"_s);
    // The selector names this frame by its object name, so the background and rounding do not
    // spread to child frames such as the divider.
    card->setStyleSheet(u"QFrame#daily-report-body { background: %1; border-radius: 12px; }"_s.arg(
        theme.surfaceContainerLow.name()));
    auto *column = new QVBoxLayout(card);
    const std::optional<QJsonObject> &report = state.dailyReport;
    // A report that is absent, or whose total_trades is missing, null or zero, gets the note.
    // Below this return the report can be dereferenced freely.
    if (!report || report->value(u"total_trades"_s).toDouble(0) == 0) {
        auto *empty = new QLabel(noTrades(), card);
        empty->setObjectName(u"daily-report-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        column->addWidget(empty);
        return card;
    }
    const QWidget *top = window();
    // Fonts scale with the whole window, not with the card, which is why the window's width is
    // part of the body key.
    const QSizeF scale = top ? QSizeF(top->size()) : QSizeF(1200, 800);
    const QColor secondary = theme.onSurfaceVariant;
    auto *grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->addWidget(metricCell(u"daily-report-win-rate"_s, sentText(report->value(u"win_rate"_s)) + u"%"_s,
                               pickText(u"Win Rate", u"Kadar Menang", u"胜率", u"勝率"), kCyan, scale, {}, card),
                    0, 0);

    // The total: its colour by sign, or the secondary colour while masked.
    const QJsonValue pnlValue = report->value(u"total_pnl"_s);
    // Going through QVariant accepts a number as well as numeric text, so "12.50" becomes 12.5. A
    // missing total counts as 0.
    const double amount = pnlValue.isUndefined() || pnlValue.isNull() ? 0 : pnlValue.toVariant().toDouble();
    const MarketColors colors;
    // The mask is tested first because a rising or falling colour over the asterisks would still
    // tell the sign. Zero counts as rising. MarketColors gets both colours and settles which one
    // stands for which direction.
    const QColor pnlColor = !state.showTotalPnl ? secondary
                            : amount >= 0     ? colors.risingColor(kGreen, kRed)
                                              : colors.fallingColor(kGreen, kRed);
    // Built by hand instead of through metricCell because its label shares a row with the eye
    // button.
    auto *pnl = new QWidget(card);
    pnl->setObjectName(u"daily-report-total-pnl"_s);
    auto *pnlColumn = new QVBoxLayout(pnl);
    pnlColumn->setContentsMargins(2, 6, 2, 6);
    pnlColumn->setSpacing(2);
    auto *pnlText = new QLabel(state.showTotalPnl ? formatTradeNumber(amount) : u"****"_s, pnl);
    pnlText->setObjectName(u"daily-report-total-pnl-value"_s);
    pnlText->setAlignment(Qt::AlignCenter);
    // Keeps a long amount from widening the middle column at the cost of its neighbours.
    pnlText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont pnlFont = pnlText->font();
    pnlFont.setWeight(QFont::Bold);
    pnlFont.setPixelSize(qRound(scaledFontSize(scale, 18)));
    pnlText->setFont(pnlFont);
    pnlText->setStyleSheet(u"color: %1;"_s.arg(pnlColor.name()));
    // Also kept as a property, so the colour can be read without parsing the style sheet.
    pnlText->setProperty("color", pnlColor);
    auto *pnlRow = new QHBoxLayout();
    auto *pnlLabel = new QLabel(pickText(u"Total PnL", u"Jumlah Untung Rugi", u"总盈亏", u"總盈虧"), pnl);
    QFont small = pnlLabel->font();
    small.setPixelSize(qRound(scaledFontSize(scale, 12)));
    pnlLabel->setFont(small);
    pnlLabel->setStyleSheet(u"color: %1;"_s.arg(kGrey.name()));
    auto *eye = new QToolButton(pnl);
    eye->setObjectName(u"daily-report-toggle-pnl"_s);
    eye->setAutoRaise(true);
    eye->setIconSize(QSize(16, 16));
    eye->setIcon(glyphIcon(state.showTotalPnl ? Glyph::LabelOutlined : Glyph::LabelOffOutlined, secondary));
    eye->setToolTip(state.showTotalPnl
                        ? pickText(u"Hide Total PnL", u"Sembunyi Jumlah Untung Rugi", u"隐藏总盈亏", u"隱藏總盈虧")
                        : pickText(u"Show Total PnL", u"Tunjuk Jumlah Untung Rugi", u"显示总盈亏", u"顯示總盈虧"));
    QPointer<DashboardPageState> pageState(&m_state);
    // The click only asks the page state to flip the mask. showTotalPnl is part of the body key,
    // so the next render has a different key and the value, colour, icon and tooltip change
    // together.
    connect(eye, &QToolButton::clicked, this, [pageState] {
        if (pageState)
            pageState->toggleTotalPnl();
    });
    pnlRow->addStretch(1);
    pnlRow->addWidget(pnlLabel);
    pnlRow->addWidget(eye);
    pnlRow->addStretch(1);
    pnlColumn->addWidget(pnlText);
    pnlColumn->addLayout(pnlRow);
    grid->addWidget(pnl, 0, 1);
    grid->addWidget(metricCell(u"daily-report-profit-factor"_s, sentText(report->value(u"profit_factor"_s)),
                               pickText(u"Profit Factor", u"Faktor Untung", u"盈利因子", u"獲利因子"), kAmber, scale, {},
                               card),
                    0, 2);
    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(32);
    // Row 1 belongs to the divider alone, across all three columns, which is why the second set of
    // figures starts at row 2.
    grid->addWidget(divider, 1, 0, 1, 3);
    // A tap is a bare std::function that no Qt connection cuts off when the card dies, so it
    // checks a guarded pointer instead of capturing this.
    QPointer<DailyReportCard> self(this);
    grid->addWidget(metricCell(u"daily-report-trades"_s, sentText(report->value(u"total_trades"_s)),
                               pickText(u"Trades", u"Dagangan", u"交易数", u"交易數"), secondary, scale,
                               [self] {
                                   if (self)
                                       self->openClosedTradesOfDay();
                               },
                               card),
                    2, 0);
    // Each half is converted separately, so a report with wins but no losses still shows its wins,
    // with "-" after the slash.
    grid->addWidget(metricCell(u"daily-report-wins-losses"_s,
                               sentText(report->value(u"wins"_s)) + u" / "_s + sentText(report->value(u"losses"_s)),
                               pickText(u"W / L", u"M / K", u"胜 / 负", u"勝 / 負"), secondary, scale, {}, card),
                    2, 1);
    grid->addWidget(metricCell(u"daily-report-average"_s,
                               formatTradeNumber(report->value(u"avg_win"_s).toVariant()) + u" / "_s
                                   + formatTradeNumber(report->value(u"avg_loss"_s).toVariant()),
                               pickText(u"Avg Win/Loss", u"Purata Menang/Kalah", u"平均盈/亏", u"平均盈/虧"), secondary,
                               scale, {}, card),
                    2, 2);
    // Equal factors share the width evenly, so the figures in the upper and lower rows line up.
    for (int i = 0; i < 3; ++i)
        grid->setColumnStretch(i, 1);
    column->addLayout(grid);
    return card;
}

QCoro::Task<> DailyReportCard::pickDailyReportDate()
{
    // The card may be destroyed while the picker is open. The coroutine then resumes with a
    // dangling this, so self has to be tested before m_state or any other member is touched.
    QPointer self(this);
    // Read at each opening, so a card left up past midnight offers the new day.
    const QDate today = QDate::currentDate();
    QCoro::Task<std::optional<QDate>> picker =
        pickDate(m_state.state().dailyReportDate.date(), QDate(2020, 1, 1), today);
    // An empty result means no day was chosen, and the report's date then stays as it was.
    const std::optional<QDate> picked = co_await picker;
    if (!self || !picked)
        co_return;
    // The picker gives the chosen day's midnight; the same moment again reloads nothing.
    m_state.pickDailyReportDate(picked->startOfDay());
}

void DailyReportCard::openClosedTradesOfDay()
{
    // The table view is a hook that may be unset; a tap then does nothing.
    if (!tableViews().dataTable)
        return;
    const QString day = dailyReportDayText(m_state.state().dailyReportDate.date());
    const QString heading = pickText(u"Strategy Trades", u"Dagangan Strategi", u"策略交易", u"策略交易");
    // The builders capture the services through this local reference, and the day and heading as
    // copies. They never touch the card, so they may run after it is gone, and the page keeps its
    // day even if the report moves to another date.
    AppServices &services = m_services;
    InlineDetailPage page;
    // The inline form is embedded and gets callbacks for going back and for growing to full
    // screen. The full-page builder below asks for the same table, filter and title without them,
    // so any filter change belongs in both.
    page.inlineBuilder = [&services, day, heading](std::function<void()> onClose, std::function<void()> onOpenFullPage) {
        return tableViews().dataTable(services, DataTableRequest{.table = u"strategy_trades"_s,
                                                                 .title = heading,
                                                                 .status = u"closed"_s,
                                                                 .date = day,
                                                                 .embedded = true,
                                                                 .onBack = std::move(onClose),
                                                                 .onOpenFullScreen = std::move(onOpenFullPage)});
    };
    page.fullPageBuilder = [&services, day, heading] {
        return tableViews().dataTable(services, DataTableRequest{.table = u"strategy_trades"_s,
                                                                 .title = heading,
                                                                 .status = u"closed"_s,
                                                                 .date = day});
    };
    m_state.showDetailPage(std::move(page));
}

} // namespace vantorel
