/*
 * Drives a real window through the audit trail, the device report and one account's device risk,
 * saving four pictures per run. screens_data yields eight rows, two languages by two themes by two
 * widths, and Qt Test runs screens once for each. One server process, started in initTestCase, is
 * shared by the rows, while the window and its services come from a fixture built in each row.
 * Language and theme outlive a row, so each row sets them before building its fixture and
 * cleanupTestCase puts them back.
 */
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "admin/audit_trail_controller.h"
#include "admin/users_admin_controller.h"
#include "admin/audit_trail_screen.h"
#include "admin/device_risk_controller.h"
#include "admin/device_risk_screen.h"
#include "admin/user_devices_controller.h"
#include "admin/user_devices_screen.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "test_paths.h"
#include "users_admin_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// The seeded account whose registration was the tenth from one address.
const QString kCriticalEmail = u"anjali.rao@example.com"_s;
constexpr int kHeight = 900;

// A failing QVERIFY2 returns from this helper only: the row is marked as failed, but the caller
// goes on and still saves its picture, which helps to see the problem.
void verifyLayout(QWidget *window)
{
    const QStringList problems = layoutProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}
} // namespace

// The audit trail, the devices report and one user's device risk over the seeded stand-in, in
// Malay and Simplified Chinese, both themes, narrow and wide, with the layout checked; the
// pictures go to the shots folder for a look.
class AdminReportsRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // mkpath also succeeds when the folder is already there, so repeated runs pass.
        QVERIFY(QDir().mkpath(shotsDir()));
        // A failure here makes Qt Test skip the rows; the process output is the message, as it may
        // tell why the start failed.
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }

    void cleanupTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Light);
    }

    void screens_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::Malay, "ms"}, std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Light, "light"}, std::pair{ThemeMode::Dark, "dark"}}) {
                // The tag, such as ms_light_600, becomes part of the picture names, so it has to
                // stay unique and fit for a file name.
                for (const int width : {600, 1400})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }
    void screens()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        AppLocalizations::setCurrent(language);
        applyTheme(theme);

        UsersAdminFixture users(m_standin);
        QWidget *root = users.app->root.get();
        root->resize(width, kHeight);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root));
        users.show(kCriticalEmail);
        QVERIFY(users.settled());
        const std::optional<qint64> id = adminUserId(users.user(kCriticalEmail));
        // Guards the dereference of id further down, where the device risk screen is built for
        // this account.
        QVERIFY(id);

        auto *trail = new AuditTrailScreen(users.app->services);
        users.app->navigator().push(trail);
        // QTRY keeps the event loop running while it polls, so the answer can arrive; after 15
        // seconds the row fails.
        QTRY_VERIFY_WITH_TIMEOUT(!trail->controller().isLoading(), 15000);
        QVERIFY(!trail->controller().entries().isEmpty());
        // Lets posted layout and paint events run before the geometry is measured and grabbed.
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/audit_trail_"_s + name + u".png"_s));

        auto *devices = new UserDevicesScreen(users.app->services);
        users.app->navigator().push(devices);
        QTRY_VERIFY_WITH_TIMEOUT(!devices->controller().isLoading(), 15000);
        QVERIFY(devices->controller().summary());
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/user_devices_"_s + name + u".png"_s));
        // By keyboard: a tab onto the "New in 24h" tile and Space.
        auto *tile = devices->findChild<QWidget *>(u"user-devices-tile-24h"_s);
        tile->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tile, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!devices->controller().isLoading(), 15000);
        // Shows that the key press reached the tile and set the filter, which the end of loading
        // alone would not prove.
        QCOMPARE(devices->controller().newWithinFilter(), std::optional<QString>(u"24h"_s));
        QTest::qWait(50);
        QVERIFY(root->grab().save(shotsDir() + u"/user_devices_24h_"_s + name + u".png"_s));

        auto *risk = new DeviceRiskScreen(users.app->services, *id, kCriticalEmail);
        users.app->navigator().push(risk);
        QTRY_VERIFY_WITH_TIMEOUT(!risk->controller().isLoading(), 15000);
        const QList<QJsonObject> cards = reportDevices(*risk->controller().report());
        // first() must not be called on an empty list, so this check comes before the card is
        // picked.
        QVERIFY(!cards.isEmpty());
        // Header and details are found by object names built from the card's key; the details are
        // polled for after Space is pressed.
        auto *header = risk->findChild<QToolButton *>(deviceCardKey(cards.first()) + u":header"_s);
        header->setFocus(Qt::TabFocusReason);
        QTest::keyClick(header, Qt::Key_Space);
        QTRY_VERIFY(risk->findChild<QWidget *>(deviceCardKey(cards.first()) + u":details"_s));
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/device_risk_"_s + name + u".png"_s));
    }

private:
    StandinProcess m_standin;
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc include below is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(AdminReportsRenderTest)
#include "test_admin_reports_render.moc"
