/*
 * Draws three kinds of list widget twice, without and with keyboard focus, and fails when both
 * pictures are the same. The data function names the kind, the test builds that widget in a fresh
 * window below a focusable sibling, and drawn() moves the focus and grabs the pixels. The window
 * has to be active before the first grab, because Qt gives a widget focus only inside the active
 * window.
 */
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "dashboard/panel_kit/ranked_summary.h"
#include "dashboard/tables/table_cell_delegate.h"
#include "dashboard/tables/table_rows_model.h"
#include "foundation/settings/theme_apply.h"
#include "settings/settings_hub_row.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The row as drawn, with or without the keyboard's focus.
QImage drawn(QWidget *row, bool focused)
{
    if (focused)
        row->setFocus(Qt::TabFocusReason);
    else if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QApplication::processEvents();
    return row->grab().toImage();
}
} // namespace

// A row that takes the keyboard shows where the focus is: the same row draws differently with it.
class ListFocusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyTheme(ThemeMode::Dark); }

    void focusedRowsLookFocused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("settings row") << u"settings"_s;
        QTest::newRow("ranked summary row") << u"summary"_s;
        QTest::newRow("table cell") << u"table"_s;
    }
    void focusedRowsLookFocused()
    {
        QFETCH(QString, kind);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // Created ahead of the row, so it comes earlier in the tab order and the row is not the
        // sole place where focus can land.
        auto *before = new QWidget(&window);
        before->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(before);
        QWidget *row = nullptr;
        if (kind == u"settings") {
            auto *hub = new SettingsHubRow(u"settings_row"_s, u"Colour preferences"_s, &window);
            hub->setClickable(true);
            row = hub;
        } else if (kind == u"summary") {
            RankedSummaryRow summary;
            summary.name = u"BTC"_s;
            summary.onTap = [] {};
            row = new RankedSummaryTile(summary, 1, Qt::green, &window);
        } else {
            auto *table = new QTableView(&window);
            auto *model = new TableRowsModel(table);
            model->setContent(u"strategy_trades"_s, {u"id"_s, u"symbol"_s},
                              QJsonArray{QJsonObject{{u"id"_s, 1}, {u"symbol"_s, u"BTCUSDT"_s}}});
            table->setModel(model);
            // The view does not take ownership of its delegate, so the table is also passed as its
            // parent.
            table->setItemDelegate(new TableCellDelegate(table));
            // As the app's tables: nothing is selected, only the keyboard's cell is current.
            table->setSelectionMode(QAbstractItemView::NoSelection);
            // Set after setModel(), which replaces the selection model and with it the current
            // index.
            table->setCurrentIndex(model->index(0, 1));
            row = table;
        }
        column->addWidget(row);
        window.resize(420, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Masked because the policy may hold more bits: Qt::StrongFocus is 11, and 11 & 1 leaves
        // TabFocus.
        QCOMPARE(row->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        const QImage plain = drawn(row, false);
        const QImage focused = drawn(row, true);
        QVERIFY(row->hasFocus());
        // Images of different sizes also compare unequal, so a mere resize must not pass for a
        // focus mark.
        QCOMPARE(plain.size(), focused.size());
        QVERIFY2(plain != focused, "the focus does not show");
    }
};

QTEST_MAIN(ListFocusTest)
#include "test_list_focus.moc"
