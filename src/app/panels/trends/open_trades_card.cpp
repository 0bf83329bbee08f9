/*
 * Lays out a titled frame around a table supplied by the caller and keeps its header up to date.
 * Two parts change after construction: the title, cut again to fit at each resize, and the refresh
 * slot, which swaps between a button and a busy indicator as the observed flag changes. A click
 * only calls the supplied callback; the indicator appears when the flag's owner sets it.
 */
#include "panels/trends/open_trades_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/panel_guide_button.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString titleText()
{
    return pickText(u"Open Trades (Simulated)", u"Dagangan Terbuka (Simulasi)", u"未平仓交易（模拟）",
                    u"未平倉交易（模擬）");
}

QString disclaimerText()
{
    return pickText(u"Simulated trades only — no orders are sent to any exchange. Not financial advice; trade at your "
                    u"own risk.",
                    u"Dagangan simulasi sahaja — tiada pesanan dihantar ke mana-mana bursa. Bukan nasihat kewangan; "
                    u"berdagang atas risiko sendiri.",
                    u"仅为模拟交易——不会向任何交易所发送订单。不构成投资建议；交易风险自负。",
                    u"僅為模擬交易——不會向任何交易所發送訂單。不構成投資建議；交易風險自負。");
}
} // namespace

// The flag is kept by reference and read again on later changes, so it must outlive the card. The
// table may be null.
OpenTradesCard::OpenTradesCard(Observable<bool> &refreshing, std::function<void()> onRefresh, QWidget *table,
                               QWidget *parent)
    : QWidget(parent)
    , m_refreshing(refreshing)
    , m_onRefresh(std::move(onRefresh))
{
    setObjectName(u"open-trades-card"_s);
    const ThemeTokens &theme = appliedTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout();
    m_title = new QLabel(this);
    m_title->setObjectName(u"open-trades-title"_s);
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setBold(true);
    // Scales the inherited size instead of fixing one, so a 10 point font gives a 12 point title.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_title->setFont(font);
    m_title->setMinimumWidth(40);
    // Ignored makes the layout disregard the width the text asks for. The title then takes the
    // space left over and can shrink to 40, instead of a long translation forcing the card wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    header->addWidget(new PanelGuideButton(u"open-trades"_s, titleText(), std::nullopt, this));
    m_refresh = new KeyedSlot(this);
    header->addWidget(m_refresh);
    column->addLayout(header);
    column->addSpacing(2);
    auto *disclaimer = new QHBoxLayout();
    auto *info = new QLabel(this);
    info->setPixmap(glyphIcon(Glyph::HelpOutline, theme.onSurfaceVariant).pixmap(14, 14));
    info->setAlignment(Qt::AlignTop);
    auto *text = new QLabel(disclaimerText(), this);
    text->setObjectName(u"open-trades-disclaimer"_s);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    QFont small = text->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    text->setFont(small);
    text->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
    disclaimer->addWidget(info);
    disclaimer->addSpacing(6);
    disclaimer->addWidget(text, 1);
    column->addLayout(disclaimer);
    column->addSpacing(8);
    if (table) {
        // The card becomes the table's parent and so deletes it along with itself.
        table->setParent(this);
        column->addWidget(table);
    }
    connect(m_refreshing.notifier(), &Notifier::changed, this, &OpenTradesCard::renderRefresh);
    renderTitle();
    // The notifier reports later changes only, so the current value has to be drawn once here.
    renderRefresh();
}

void OpenTradesCard::renderTitle()
{
    const QString title = titleText();
    m_title->setToolTip(title);
    // Always cuts from the full title, not from the text on show, so that words come back when the
    // card widens. The width is taken as at least 40, the label's minimum, and the tooltip keeps
    // the whole title readable.
    m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight, std::max(40, m_title->width())));
}

void OpenTradesCard::renderRefresh()
{
    const bool busy = m_refreshing.value();
    // The key names the state and the function builds the matching widget, without a parent, for
    // the slot to hold.
    m_refresh->setContent(busy ? u"busy"_s : u"button"_s, [this, busy]() -> QWidget * {
        if (busy) {
            auto *indicator = new BusyIndicator(18, 2);
            indicator->setObjectName(u"open-trades-refreshing"_s);
            return indicator;
        }
        auto *button = new QToolButton();
        button->setObjectName(u"open-trades-refresh"_s);
        button->setIcon(glyphIcon(Glyph::Refresh, appliedTheme().onSurfaceVariant));
        button->setToolTip(pickText(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this] {
            // An empty std::function would throw when called, so without a callback the click does
            // nothing.
            if (m_onRefresh)
                m_onRefresh();
        });
        return button;
    });
}

void OpenTradesCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    renderTitle();
}

} // namespace vantorel
