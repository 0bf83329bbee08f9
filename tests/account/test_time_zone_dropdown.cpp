/*
 * Drives the time-zone drop-down and the device zone lookup in-process, without a backend. The
 * drop-down is treated as a controlled field: value() stays what its owner handed in, selection()
 * is the listed name that value comes down to, and a pick is reported through onChanged until the
 * owner answers with setValue(). The typing tests work on a shown window, because the completer's
 * popup has to open. The lookup is fed through setDeviceTimeZoneSource(), a process-wide hook that
 * cleanup() empties after each test.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

#include "account/sign_in/device_time_zone.h"
#include "account/sign_in/time_zone_dropdown.h"
#include "foundation/debug_log.h"
#include "foundation/values/time_zone_names.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class TimeZoneDropdownTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each table row too, also when the row failed, so a source set by deviceTimeZone()
    // does not reach the next one.
    void cleanup() { setDeviceTimeZoneSource({}); }

    void entriesAreTheSelectableNames()
    {
        TimeZoneDropdown dropdown({.value = u"UTC"_s});
        QCOMPARE(dropdown.comboBox()->count(), timeZoneNames().size());
        QCOMPARE(dropdown.comboBox()->itemText(0), u"UTC"_s);
        QCOMPARE(dropdown.offeredZones(), timeZoneNames());
    }

    // The shown name is brought to a listed one, while value() keeps the owner's text as given.
    // Etc/GMT is shown as UTC and outer blanks are dropped, but a name that differs just in case,
    // asia/tokyo, is not matched and falls back to UTC.
    void selection_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a listed zone") << u"Asia/Kuala_Lumpur"_s << u"Asia/Kuala_Lumpur"_s;
        QTest::newRow("Etc/GMT") << u"Etc/GMT"_s << u"UTC"_s;
        QTest::newRow("blanks around") << u"  Europe/Paris "_s << u"Europe/Paris"_s;
        QTest::newRow("not a zone") << u"Mars/Olympus_Mons"_s << u"UTC"_s;
        QTest::newRow("wrong case") << u"asia/tokyo"_s << u"UTC"_s;
    }
    void selection()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QStringList picks;
        TimeZoneDropdown dropdown({.value = value, .onChanged = [&picks](const QString &zone) { picks.append(zone); }});
        QCOMPARE(dropdown.selection(), shown);
        QCOMPARE(dropdown.comboBox()->currentText(), shown);
        QCOMPARE(dropdown.value(), value);
        // Falling back to UTC in the constructor is not a pick, so the owner hears nothing.
        QVERIFY(picks.isEmpty());
    }

    void typingFilters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mustOffer");
        QTest::addColumn<QString>("mustNotOffer");
        QTest::newRow("part of a city") << u"Kuala"_s << u"Asia/Kuala_Lumpur"_s << u"Europe/Paris"_s;
        QTest::newRow("lower case") << u"tokyo"_s << u"Asia/Tokyo"_s << u"Asia/Seoul"_s;
        QTest::newRow("blank for underscore") << u"kuala lum"_s << u"Asia/Kuala_Lumpur"_s << u"Asia/Tokyo"_s;
        QTest::newRow("region and city") << u"america new"_s << u"America/New_York"_s << u"Europe/London"_s;
    }
    void typingFilters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, mustOffer);
        QFETCH(QString, mustNotOffer);
        QWidget window;
        auto *dropdown = new TimeZoneDropdown({.value = u"UTC"_s}, &window);
        window.resize(400, 80);
        dropdown->resize(400, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit *edit = dropdown->comboBox()->lineEdit();
        // The field starts with UTC in it; without the clear the typed letters would be added to
        // that text.
        edit->clear();
        QTest::keyClicks(edit, typed);
        const QStringList offered = dropdown->offeredZones();
        QVERIFY2(offered.contains(mustOffer), qPrintable(offered.join(u", "_s)));
        QVERIFY(!offered.contains(mustNotOffer));
        // Guards against a filter that does nothing, since the full list would also contain
        // mustOffer. The loop then holds the offered names against timeZoneMatches(), the rule
        // itself.
        QVERIFY(offered.size() < timeZoneNames().size());
        for (const QString &zone : offered)
            QVERIFY2(timeZoneMatches(zone, typed), qPrintable(zone));
        QVERIFY(dropdown->comboBox()->completer()->popup()->isVisible());
        QVERIFY(dropdown->comboBox()->completer()->popup()->height() <= TimeZoneDropdown::kMenuMaxHeight);
    }

    void pickingReportsTheZone()
    {
        // Declared before the window, so the list the lambda writes to outlives the drop-down that
        // holds the lambda.
        QStringList picks;
        QWidget window;
        auto *dropdown = new TimeZoneDropdown(
            {.value = u"UTC"_s, .onChanged = [&picks](const QString &zone) { picks.append(zone); }}, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit *edit = dropdown->comboBox()->lineEdit();
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, u"Kuala_Lu"_s);
        QAbstractItemView *popup = dropdown->comboBox()->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // Enter takes the first match of the typed text.
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(picks, QStringList{u"Asia/Kuala_Lumpur"_s});
        // The owner's value stays until it hands a new one; then the drop-down shows it afresh.
        QCOMPARE(dropdown->value(), u"UTC"_s);
        dropdown->setValue(picks.last());
        QCOMPARE(dropdown->selection(), u"Asia/Kuala_Lumpur"_s);
        QCOMPARE(dropdown->comboBox()->currentText(), u"Asia/Kuala_Lumpur"_s);

        // An entry chosen in the menu itself is reported once.
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, u"Tokyo"_s);
        QTRY_VERIFY(popup->isVisible());
        // Row 0 of the filtered model, not of the full list: with Tokyo typed it is Asia/Tokyo,
        // while the full list starts with UTC.
        popup->setCurrentIndex(popup->model()->index(0, 0));
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(picks, (QStringList{u"Asia/Kuala_Lumpur"_s, u"Asia/Tokyo"_s}));
    }

    void disabledReportsNothing()
    {
        QStringList picks;
        QWidget window;
        auto *dropdown = new TimeZoneDropdown(
            {.value = u"Asia/Tokyo"_s, .onChanged = [&picks](const QString &zone) { picks.append(zone); },
             .enabled = false},
            &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(dropdown->comboBox(), Qt::LeftButton);
        // The keys go straight to the line edit, past the combo box, and still must not change the
        // text, open a popup or call onChanged.
        QTest::keyClicks(dropdown->comboBox()->lineEdit(), u"Paris"_s);
        QVERIFY(!dropdown->comboBox()->view()->isVisible());
        QVERIFY(!dropdown->comboBox()->completer()->popup()->isVisible());
        QCOMPARE(dropdown->comboBox()->currentText(), u"Asia/Tokyo"_s);
        QVERIFY(picks.isEmpty());
    }

    void labelIsOptional()
    {
        TimeZoneDropdown unlabelled({.value = u"UTC"_s});
        const auto *caption = unlabelled.findChild<QLabel *>();
        // The drop-down is not shown here, so isVisible() would be false whatever the caption's
        // own state; isHidden() tells that the caption itself is hidden.
        QVERIFY(caption && caption->isHidden());
        TimeZoneDropdown labelled({.value = u"UTC"_s, .label = u"Timezone"_s});
        QCOMPARE(labelled.findChild<QLabel *>()->text(), u"Timezone"_s);
    }

    // A missing answer, empty or thrown, costs one log line. A name that was reported but is not
    // selectable falls back to UTC silently, as Local/Nowhere does.
    void deviceTimeZone_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("logLines");
        QTest::newRow("a listed zone") << u"Asia/Kuala_Lumpur"_s << false << u"Asia/Kuala_Lumpur"_s << 0;
        QTest::newRow("Etc/UTC") << u"Etc/UTC"_s << false << u"UTC"_s << 0;
        QTest::newRow("unknown name") << u"Local/Nowhere"_s << false << u"UTC"_s << 0;
        QTest::newRow("nothing reported") << QString() << false << u"UTC"_s << 1;
        QTest::newRow("platform failure") << QString() << true << u"UTC"_s << 1;
    }
    void deviceTimeZone()
    {
        QFETCH(QString, reported);
        QFETCH(bool, throws);
        QFETCH(QString, zone);
        QFETCH(int, logLines);
        QStringList log;
        setDebugLogSink([&log](const QString &line) { log.append(line); });
        // Captures by value, because the source stays installed after this function returns, until
        // cleanup() runs.
        setDeviceTimeZoneSource([reported, throws]() -> QString {
            if (throws)
                throw std::runtime_error("no time-zone service");
            return reported;
        });
        // Qualified, since the plain name would find this test method.
        QCOMPARE(vantorel::deviceTimeZone(), zone);
        setDebugLogSink({});
        QCOMPARE(log.size(), logLines);
        for (const QString &line : log)
            QVERIFY(line.startsWith(u"Unable to detect device timezone: "_s));
    }
};

QTEST_MAIN(TimeZoneDropdownTest)
#include "test_time_zone_dropdown.moc"
