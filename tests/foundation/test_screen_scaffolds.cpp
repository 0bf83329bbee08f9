/*
 * Tests the building blocks shared by screens: the frame with its title bar, the submit button,
 * the modal dialog, and the attempt helper that turns a coroutine's exception into a call of a
 * handler. Each test builds its own widgets, so no fixture is needed; the theme is shared by the
 * whole process and is set by the tests that compare colours. Tests that measure geometry show and
 * expose the window first, because a layout is settled only then. The navigator test starts a
 * coroutine, clicks the button it is waiting for, and then polls for its answer.
 */
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "await.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/attempt.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/submit_button.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The ways in which the test coroutines below can end; each data row picks one.
enum class Outcome { Value, ApiFailure, GeneralFailed, OtherException };

// The co_return makes this a coroutine, so an exception thrown in its body is kept in the task and
// comes out where the task is awaited, not at the call. Value leaves the switch and returns 42.
QCoro::Task<int> priceTask(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Value: break;
    case Outcome::ApiFailure: throw ApiError(u"rate_limited"_s, u"Too many requests"_s);
    case Outcome::GeneralFailed: throw GeneralFailure(503);
    case Outcome::OtherException: throw std::runtime_error("disk full");
    }
    co_return 42;
}

// The counterpart without a result, for the other form of attempt. The price is dropped, and an
// exception passes through the co_await unchanged.
QCoro::Task<> saveTask(Outcome outcome)
{
    co_await priceTask(outcome);
}

// The modal dialog's button of the given suffix, once the navigator has opened it.
QPushButton *openDialogButton(RootView &root, const QString &suffix)
{
    // Polls for up to the default 5 seconds, since the dialog opens asynchronously. The name is
    // the dialog's key plus the suffix, as in confirm_dialog_main. A button that exists but is
    // never visible gives null.
    QPushButton *button = nullptr;
    const bool open = QTest::qWaitFor([&] {
        button = root.findChild<QPushButton *>(u"confirm_dialog"_s + suffix);
        return button && button->isVisible();
    });
    return open ? button : nullptr;
}
} // namespace

// Lets Outcome be stored in a data column and fetched again. The macro has to stand outside every
// namespace.
Q_DECLARE_METATYPE(Outcome)

class ScreenScaffoldsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The back arrow is drawn in the text colour of the theme in force, also after a change.
    void backArrowFollowsTheTheme()
    {
        // Set before the frame is built, so the first arrow is drawn for a known theme, whatever
        // an earlier test left in force.
        applyTheme(ThemeMode::Dark);
        ScreenFrame frame;
        frame.setTitle(u"Profiles"_s);
        const QImage dark = frame.titleBar()->backButton()->icon().pixmap(22, 22).toImage();
        applyTheme(ThemeMode::Light);
        // Lets the events caused by the theme change reach the title bar before its icon is read
        // again.
        QCoreApplication::processEvents();
        const QImage light = frame.titleBar()->backButton()->icon().pixmap(22, 22).toImage();
        // Puts the dark theme back before the checks, as a failed check returns at once and would
        // leave the light one for later tests.
        applyTheme(ThemeMode::Dark);
        QVERIFY(!dark.isNull());
        QVERIFY(dark != light);
    }

    void busyButtonKeepsTheLayoutStill()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *above = new QLabel(u"Password"_s, &form);
        auto *submit = new SubmitButton(u"login_submit_button"_s, &form);
        submit->setText(u"Log in"_s);
        auto *below = new QLabel(u"Forgot password?"_s, &form);
        layout->addWidget(above);
        layout->addWidget(submit);
        layout->addWidget(below);
        // Takes up the spare height, so the button keeps its own and any growth of it would push
        // the label below down.
        layout->addStretch(1);
        form.resize(360, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Taken after the window is exposed; earlier the layout would not have placed the widgets
        // yet.
        const QRect buttonBefore = submit->geometry();
        const QRect belowBefore = below->geometry();
        const QSize hintBefore = submit->sizeHint();

        // The size hint is compared as well as the geometry: a changed hint would move things at
        // the next layout pass even if nothing has moved yet.
        submit->setBusy(true);
        QCoreApplication::processEvents();
        QCOMPARE(submit->sizeHint(), hintBefore);
        QCOMPARE(submit->geometry(), buttonBefore);
        QCOMPARE(below->geometry(), belowBefore);
        BusyIndicator *indicator = submit->findChild<BusyIndicator *>(u"login_submit_button_busy"_s);
        QVERIFY(indicator && indicator->isVisible());
        // The indicator is a child of the button, so its geometry is in the button's own
        // coordinates and can be compared with rect() directly.
        QCOMPARE(indicator->geometry().center(), submit->rect().center());

        submit->setBusy(false);
        // Read without processing events: the indicator has to be hidden by the call itself.
        QVERIFY(!indicator->isVisible());
        QCOMPARE(below->geometry(), belowBefore);
    }

    void busyButtonIgnoresTheUser()
    {
        SubmitButton submit(u"save"_s);
        submit.setText(u"Save"_s);
        submit.resize(160, 40);
        QSignalSpy clicks(&submit, &QPushButton::clicked);
        submit.setBusy(true);
        QTest::mouseClick(&submit, Qt::LeftButton);
        QTest::keyClick(&submit, Qt::Key_Space);
        QCOMPARE(clicks.count(), 0);
        // The same click counts once the button is no longer busy, which shows that the silence
        // before came from the busy state and not from the way the test clicks.
        submit.setBusy(false);
        QTest::mouseClick(&submit, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(submit.property("role").toString(), u"primary"_s);
    }

    void frameBackArrowClosesItsScreen()
    {
        RootView root;
        Navigator &nav = *root.navigator();
        // A page to stay below, so that closing the screen takes the depth from 2 to 1.
        nav.push(new QWidget());
        auto *screen = new QWidget();
        // The frame is only a child of the pushed screen. Its arrow has to remove that whole
        // screen, not just the frame.
        auto *frame = new ScreenFrame(screen);
        frame->setTitle(u"Alert Sounds"_s);
        nav.push(screen);
        QCOMPARE(frame->parentWidget(), screen);
        QTest::mouseClick(frame->titleBar()->backButton(), Qt::LeftButton);
        QCOMPARE(nav.depth(), 1);

        // A frame pushed alone is its own screen; a back action replaces the removal.
        auto *own = new ScreenFrame();
        int asked = 0;
        own->setBackAction([&asked] { ++asked; });
        // This push makes the depth 2 again. The click must count one request and leave the frame
        // on top, so the arrow no longer removes anything by itself.
        nav.push(own);
        QTest::mouseClick(own->titleBar()->backButton(), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(nav.top(), own);
    }

    void frameKeepsAReadableCentredColumn_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("columnWidth");
        // Wide and short is still wide: the column must not run across the window.
        QTest::newRow("wide and short") << QSize(1400, 520) << FormPage::kReadableWidth;
        QTest::newRow("desktop") << QSize(1280, 800) << FormPage::kReadableWidth;
        // Below the readable width the column takes what the two side margins leave of the 400
        // pixels.
        QTest::newRow("narrow") << QSize(400, 700) << 400 - 2 * FormPage::kMargin;
    }

    void frameKeepsAReadableCentredColumn()
    {
        QFETCH(QSize, window);
        QFETCH(int, columnWidth);
        ScreenFrame frame;
        auto *field = new QLabel(u"Email"_s);
        frame.body()->addWidget(field);
        frame.resize(window);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QWidget *column = frame.page()->column();
        QCOMPARE(column->width(), columnWidth);
        // Both gaps are measured in the frame's coordinates: the right one is what remains of the
        // width after the left gap and the column.
        const int left = column->mapTo(&frame, QPoint(0, 0)).x();
        const int right = frame.width() - (left + column->width());
        // Two pixels are allowed, because an odd remainder cannot be halved: 401 spare pixels
        // split into 200 and 201.
        QVERIFY2(std::abs(left - right) <= 2,
                 qPrintable(u"%1 left, %2 right"_s.arg(left).arg(right)));
        // Top-aligned: the body does not spread over the page's height.
        QVERIFY(field->mapTo(&frame, QPoint(0, 0)).y() < frame.titleBar()->height() + FormPage::kMargin + 8);
    }

    void modalDialogHasItsPartsInPlace()
    {
        applyTheme(ThemeMode::Light); // in force before the dialog is built, as in the app
        auto *body = new QLabel(u"Remove this device?"_s);
        // The pointer owns the dialog. The body was made without a parent and becomes the dialog's
        // child, as checked below, so it is deleted along with it.
        std::unique_ptr<QDialog> dialog(buildModalDialog({.key = u"confirm_dialog"_s,
                                                          .title = u"Log out device"_s,
                                                          .body = body,
                                                          .mainAction = u"Log out"_s,
                                                          .dismissAction = u"Cancel"_s}));
        auto *title = dialog->findChild<QLabel *>(u"confirm_dialog_title"_s);
        QVERIFY(title);
        QCOMPARE(title->text(), u"Log out device"_s);
        QVERIFY(title->font().bold());
        QCOMPARE(body->parentWidget(), dialog.get());
        auto *box = dialog->findChild<QDialogButtonBox *>();
        auto *main = dialog->findChild<QPushButton *>(u"confirm_dialog_main"_s);
        auto *dismiss = dialog->findChild<QPushButton *>(u"confirm_dialog_dismiss"_s);
        QVERIFY(box && main && dismiss);
        QCOMPARE(box->buttonRole(main), QDialogButtonBox::AcceptRole);
        QCOMPARE(box->buttonRole(dismiss), QDialogButtonBox::RejectRole);
        QVERIFY(main->isDefault());
        // Drawn as the primary button, not merely marked as one.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Sampled 6 pixels from the left edge at half height, which lies inside the border and
        // beside the centred text, so the plain fill is read.
        const QColor fill = main->grab().toImage().pixelColor(6, main->height() / 2);
        QVERIFY2(fill == lightTheme().primary, qPrintable(fill.name()));
        // The body stands between the title and the buttons.
        auto *layout = qobject_cast<QVBoxLayout *>(dialog->layout());
        QCOMPARE(layout->indexOf(title), 0);
        QCOMPARE(layout->indexOf(body), 1);
        QCOMPARE(layout->indexOf(box), 2);

        // With no dismissAction given there is no second button, and the body may be left out too.
        std::unique_ptr<QDialog> single(buildModalDialog({.key = u"notice"_s, .title = u"Done"_s, .mainAction = u"OK"_s}));
        QVERIFY(!single->findChild<QPushButton *>(u"notice_dismiss"_s));
    }

    void modalDialogAnswersThroughTheNavigator_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("main action") << u"_main"_s << int(QDialog::Accepted);
        QTest::newRow("dismissal") << u"_dismiss"_s << int(QDialog::Rejected);
    }

    void modalDialogAnswersThroughTheNavigator()
    {
        QFETCH(QString, button);
        RootView root;
        root.resize(600, 400);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        // Stays empty while the dialog is open, which tells an unanswered dialog from one that was
        // rejected.
        std::optional<int> answer;
        auto ask = [&]() -> QCoro::Task<> {
            answer = co_await showModalDialog({.key = u"confirm_dialog"_s,
                                               .title = u"Log out device"_s,
                                               .body = new QLabel(u"Remove this device?"_s),
                                               .mainAction = u"Log out"_s,
                                               .dismissAction = u"Cancel"_s});
        };
        // The call runs up to the first wait and returns the task. The lambda has a name because
        // the coroutine reads its captures through it, so it must live until the answer has come.
        auto asking = ask();
        QPushButton *target = openDialogButton(root, button);
        QVERIFY(target);
        // Shows that the coroutine is still waiting, so the code compared below is the result of
        // the click.
        QVERIFY(!answer);
        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }));
        // Compares with the code column of the current row.
        QTEST(*answer, "code");
    }

    void attemptHandsFailuresToTheHandler_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("reported");
        QTest::newRow("value") << Outcome::Value << QString();
        // reported is the text that failureText must give for the exception: the message of an
        // ApiError or a standard exception, and the status in words for a general failure.
        QTest::newRow("api error") << Outcome::ApiFailure << u"Too many requests"_s;
        QTest::newRow("general failure") << Outcome::GeneralFailed << u"Exception: 503"_s;
        QTest::newRow("other exception") << Outcome::OtherException << u"disk full"_s;
    }

    void attemptHandsFailuresToTheHandler()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, reported);
        QStringList failures;
        // The handler gets the exception by reference with its real type intact, so the cast finds
        // an ApiError and its code can be noted too.
        const FailureHandler onError = [&failures](const std::exception &error) {
            failures << failureText(error);
            if (const auto *api = dynamic_cast<const ApiError *>(&error))
                failures << api->code();
        };
        // With a result, attempt gives an optional that is empty after a failure; without one it
        // gives a bool. Both calls share the handler: for the API error the list ends as text,
        // code, text, code, so the text is counted twice.
        const std::optional<int> value = test::runTask(attempt(priceTask(outcome), onError));
        const bool finished = test::runTask(attempt(saveTask(outcome), onError));
        QCOMPARE(value.has_value(), outcome == Outcome::Value);
        QCOMPARE(finished, outcome == Outcome::Value);
        if (outcome == Outcome::Value) {
            QCOMPARE(*value, 42);
            QVERIFY(failures.isEmpty());
        } else {
            // Once for each task, with the failure's own type.
            QCOMPARE(failures.count(reported), 2);
            QCOMPARE(failures.contains(u"rate_limited"_s), outcome == Outcome::ApiFailure);
        }
    }

    void snackHandlerOutlivesItsScreen()
    {
        auto screen = std::make_unique<QWidget>();
        // Made while the screen exists and called after it is deleted, as happens when a request
        // fails after its page was closed. There is nothing to compare; the test passes if the
        // call returns.
        const FailureHandler onError = snackFor(screen.get());
        screen.reset();
        onError(std::runtime_error("late failure")); // must not touch the gone screen
    }
};

QTEST_MAIN(ScreenScaffoldsTest)
#include "test_screen_scaffolds.moc"
