/*
 * Puts a widget on one page of a stacked window and checks that panelVisibilityOf follows the page
 * on top.
 */
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "alerts/panel_visibility.h"

using namespace vantorel;

// Periodic work runs only where the view can be seen: not under another page.
class PanelVisibilityTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsThePageOnTop()
    {
        QWidget window;
        auto *pages = new QStackedWidget(&window);
        (new QVBoxLayout(&window))->addWidget(pages);
        auto *chartPage = new QWidget;
        // A child of the page, not the page itself, so switching pages hides it through its
        // parent.
        auto *chart = new QWidget(chartPage);
        auto *pushed = new QWidget;
        pages->addWidget(chartPage);
        pages->addWidget(pushed);
        QVERIFY2(panelVisibilityOf(chart), "no window on screen yet: nothing to judge by");
        QVERIFY(panelVisibilityOf(nullptr));

        window.show();
        // Showing a window is asynchronous, so the checks wait until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(panelVisibilityOf(chart));
        pages->setCurrentWidget(pushed);
        QVERIFY2(!panelVisibilityOf(chart), "alive under another page");
        pages->setCurrentWidget(chartPage);
        QVERIFY(panelVisibilityOf(chart));
        // Its page is on top again, so here the widget's own hidden state alone decides.
        chart->hide();
        QVERIFY(!panelVisibilityOf(chart));
    }
};

QTEST_MAIN(PanelVisibilityTest)
#include "test_panel_visibility.moc"
