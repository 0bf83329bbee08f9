#include <QAbstractButton>
#include <QStandardPaths>
#include <QTest>

#include "hosted_panel_page.h"
#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/panel_registry.h"
#include "foundation/settings/preferences_store.h"
#include "panels/evidence/pulse/evidence_panel_header.h"
#include "panels/evidence/pulse/market_pulse_panel.h"
#include "panels/evidence/sources/source_agreement_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Opens the section's view, checks the hosted panel carries its header with a full-screen button
// and the shared coin, then opens full screen and checks the panel there has no header.
template <typename Panel>
void checkHosting(const QString &section, const QString &view, const QString &key)
{
    test::HostedPanelPage page({.section = section, .view = view});
    Panel *panel = page.hostedPanel<Panel>();
    QVERIFY2(panel, qPrintable(section + u'/' + view));
    QVERIFY(!page.page->findChild<ComingPanelCard *>());
    QVERIFY(panel->header());
    QVERIFY(panel->state().hostInputs().symbolSelection);
    auto *fullScreen = panel->header()->template findChild<QAbstractButton *>(key + u"-fullscreen"_s);
    QVERIFY(fullScreen);
    fullScreen->click();
    QTRY_VERIFY(page.host());
    auto *full = qobject_cast<Panel *>(page.host()->panel());
    QVERIFY(full);
    QVERIFY(!full->header());
    QVERIFY(full->state().hostInputs().fullScreen);
    QVERIFY(full->state().hostInputs().symbolSelection == panel->state().hostInputs().symbolSelection);
    page.host()->exitFullScreen();
    QTRY_COMPARE(page.fixture.navigator().depth(), 1);
}

} // namespace

// Market Pulse and Source Agreement as the dashboard hosts them: in their section's view with
// their own header, and in full screen without it.
class PulseHostingTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        PanelRegistry::instance().resetForTests();
    }
    void cleanup() { PanelRegistry::instance().resetForTests(); }

    void marketPulseIsHostedAndOpensFullScreen()
    {
        checkHosting<MarketPulsePanel>(u"market_pulse"_s, u"pulse"_s, u"market-pulse"_s);
    }
    void sourceAgreementIsHostedAndOpensFullScreen()
    {
        checkHosting<SourceAgreementPanel>(u"market_confirmation"_s, u"sources"_s, u"source-agreement"_s);
    }
};

QTEST_MAIN(PulseHostingTest)
#include "test_pulse_hosting.moc"
