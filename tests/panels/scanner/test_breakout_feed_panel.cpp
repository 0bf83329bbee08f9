#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include "../../standin/exchange_https.h"
#include "breakout_feed_fixture.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_meta_chip.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_standin_kit.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/lifecycle/breakout_card_parts.h"
#include "panels/scanner/lifecycle/breakout_episode_card.h"
#include "panels/scanner/lifecycle/breakout_episode_list.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::BreakoutFeedFixture;

namespace {
bool shown(const QWidget *root, const QString &key)
{
    for (const QWidget *widget : root->findChildren<QWidget *>(key)) {
        if (widget->isVisibleTo(root->window()))
            return true;
    }
    return false;
}
} // namespace

// The Breakout Lifecycle view on screen: its filter bar and keys, status line, body states,
// cards, the list that builds only what is in view, and the keyboard.
class BreakoutFeedPanelTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BreakoutFeedFixture> m_fixture;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_fixture = std::make_unique<BreakoutFeedFixture>(); }
    void cleanup()
    {
        m_fixture.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // Looked at by eye: the list, the empty text and Retry.
    void shots_data() { test::addShotRows(AppLanguage::SimplifiedChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotName(u"breakout"_s, theme, language, width);
        BreakoutFeedPanel &panel = m_fixture->open({width, 900}, m_fixture->owner(), test::breakoutAnswer(40));
        test::settle();
        QVERIFY(panel.list());
        QVERIFY(panel.grab().save(name + u"_list.png"_s));
        panel.state().adoptBreakoutFeedAnswer(QJsonObject{{u"data"_s, QJsonArray()}});
        test::settle();
        QVERIFY(shown(&panel, u"breakout-feed-empty"_s));
        QVERIFY(panel.grab().save(name + u"_empty.png"_s));
    }
};

QTEST_MAIN(BreakoutFeedPanelTest)
#include "test_breakout_feed_panel.moc"
