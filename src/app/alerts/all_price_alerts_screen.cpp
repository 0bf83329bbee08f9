/*
 * Shows either the list of price alerts or a centred note when there are none. The constructor
 * builds both widgets in the frame's column, and render fills them and switches between them; it
 * runs once at the end of construction, then on each change of the service and each language
 * change.
 */
#include "alerts/all_price_alerts_screen.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "alerts/price_alert_service.h"
#include "alerts/price_alert_tile_list.h"
#include "alerts/price_alert_tile_texts.h"
#include "foundation/widgets/screen_frame.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AllPriceAlertsScreen::AllPriceAlertsScreen(PriceAlertService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"all-price-alerts-screen"_s);
    QWidget *column = m_frame->page()->column();
    m_list = new PriceAlertTileList(m_service, true, {}, column);
    m_list->setObjectName(u"all-price-alerts-list"_s);
    m_frame->body()->addWidget(m_list);
    m_empty = new QLabel(column);
    m_empty->setObjectName(u"all-price-alerts-empty"_s);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setProperty("role", u"muted"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(0, 48, 0, 0);
    m_frame->body()->addWidget(m_empty);
    // With this screen as the context object, Qt drops the connection when the screen is
    // destroyed, even if the service lives on.
    connect(&m_service, &PriceAlertService::changed, this, &AllPriceAlertsScreen::render);
    render();
}

AllPriceAlertsScreen::~AllPriceAlertsScreen() = default;

void AllPriceAlertsScreen::render()
{
    // A change event can arrive while the constructor is still building. The note is the last
    // widget created, so once it exists the frame and the list do too.
    if (!m_empty)
        return;
    m_frame->setTitle(alertTileText::allAlerts());
    const QList<PriceAlert> &alerts = m_service.alerts();
    m_list->setAlerts(alerts);
    m_list->setVisible(!alerts.isEmpty());
    m_empty->setText(alertTileText::noPriceAlertsYet());
    m_empty->setVisible(alerts.isEmpty());
}

void AllPriceAlertsScreen::changeEvent(QEvent *event)
{
    // The title and the note are set from code, so they must be fetched again to appear in the new
    // language.
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

} // namespace vantorel
