/*
 * Lays out a trade's text in a row and adds a small painted medal when isPremiumTrade() accepts
 * the trade; the choice is made once, in the constructor.
 */
#include "panels/trends/premium_trade_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "dashboard/tables/premium_medal.h"
#include "dashboard/tables/table_cell_format.h"
#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
class Medal final : public QWidget
{
public:
    explicit Medal(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The rectangle equals the fixed size set in the constructor; change both together.
        paintPremiumMedal(painter, QRectF(0, 0, 16, 16));
    }
};
} // namespace

PremiumTradeBadge::PremiumTradeBadge(const QString &text, const QJsonObject &trade, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"premium-trade-badge"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *label = new QLabel(text, this);
    // Without this, QLabel could take a text with angle brackets for markup.
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    if (isPremiumTrade(trade)) {
        // The pointer stays null for other trades, which is what showsMedal() tests.
        m_medal = new Medal(this);
        m_medal->setObjectName(u"premium-trade-medal"_s);
        m_medal->setToolTip(pickText(u"Premium Trade", u"Dagangan Premium", u"高级交易", u"高級交易"));
        row->addWidget(m_medal);
    }
    // Takes up the spare width, so text and medal stay together at the left.
    row->addStretch(1);
}

} // namespace vantorel
