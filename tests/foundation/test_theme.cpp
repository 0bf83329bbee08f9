/*
 * Checks the application's colour theme with Qt Test, from the numbers in its tokens to the pixels
 * and palettes that widgets end up with. Early tests compute lightness and contrast from token
 * values and need no widget; later ones apply a theme, lay out a small window, grab it as an image
 * and sample chosen points. The applied theme and the preferences file belong to the whole
 * process, so widget tests apply the theme they need before they measure. The set-up stores a
 * rising colour of red, and the last test depends on it, reading it back through the application
 * root.
 */
#include <cmath>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/app_services.h"
#include "foundation/navigation/root_view.h"
#include "foundation/root/app_root.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/rising_color_settings.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/update/update_checker.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Lets ThemeMode travel through test data columns with addColumn and QFETCH. The macro has to
// stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(ThemeMode)

namespace {
using Role = QColor ThemeTokens::*;

// WCAG contrast of two opaque colours.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each channel is first turned from its sRGB encoding to linear light,
    // then weighted by how bright it looks. Averaging the encoded values would give wrong ratios.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Dividing the lighter by the darker makes the argument order irrelevant and keeps the result
    // at 1 or more. Black against white gives (1 + 0.05) / (0 + 0.05) = 21; a colour against
    // itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIE L* of a colour, the tone it stands at.
double toneOf(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double y = 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    // The cube root holds above a luminance of 216/24389 and a straight line below it. Both give 8
    // at the joint (116 × 6/29 − 16 and 216/27), so the scale has no jump. White comes out at 100
    // and black at 0.
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// Compares channel by channel, limit included, so grabbed pixels may differ from the token by
// slight rounding. With the default of 2, a channel of 100 matches 98 to 102, but one channel off
// by 3 fails the whole colour. Alpha is not looked at.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &actual, const QColor &expected)
{
    return actual.name() + u" where "_s + expected.name() + u" was expected"_s;
}

// Counts the restyling events a widget receives.
class EventCount final : public QObject
{
public:
    // A type that has not arrived yet has no entry, and value() then yields 0.
    int count(QEvent::Type type) const { return m_counts.value(type); }
    int total() const
    {
        int sum = 0;
        for (const int n : m_counts)
            sum += n;
        return sum;
    }
    void clear() { m_counts.clear(); }

protected:
    // Works once installed with installEventFilter. Returning false passes the event on, so the
    // watched widget still restyles as usual while it is counted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange
            || event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange
            || event->type() == QEvent::ApplicationPaletteChange)
            ++m_counts[event->type()];
        return false;
    }

private:
    QHash<QEvent::Type, int> m_counts;
};

// A fixed-size window in the theme, shown so the style sheet has polished it.
struct Window
{
    QWidget widget;
    // Declared after the widget because its initialiser uses that widget, and members are built in
    // declaration order. The widget owns the layout.
    QVBoxLayout *layout = new QVBoxLayout(&widget);

    explicit Window(ThemeMode mode)
    {
        applyTheme(mode);
        layout->setContentsMargins(20, 20, 20, 20);
        widget.resize(320, 200);
    }
    // Waits until the window is really exposed, so layout and polishing are done before the grab.
    // If exposure times out the image is null.
    QImage shot()
    {
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            return {};
        return widget.grab().toImage();
    }
    // The offset is in the child's own coordinates and may be negative to reach outside it. The
    // child must sit inside this window's widget, or mapTo has no path to follow.
    QColor at(const QImage &image, const QWidget *child, QPoint offset)
    {
        return image.pixelColor(child->mapTo(&widget, offset));
    }
};
} // namespace

class ThemeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A previous run chose red, before anything here creates the process-wide holder.
    void initTestCase()
    {
        // Comes first, so that standard locations already point at Qt's test directories when the
        // file path is asked for, keeping the user's own files out of it.
        QStandardPaths::setTestModeEnabled(true);
        // Clears what an interrupted run may have left, since cleanupTestCase would not have been
        // reached.
        QFile::remove(PreferencesStore::defaultFilePath());
        PreferencesStore previousRun(PreferencesStore::defaultFilePath());
        RisingColorSettings(previousRun).setRisingColor(RisingColor::Red);
        // The temporary settings object above must not count as the process-wide holder; otherwise
        // the last test could not show that the application root creates it.
        QVERIFY(RisingColorSettings::existing() == nullptr);
    }

    void cleanupTestCase() { QFile::remove(PreferencesStore::defaultFilePath()); }

    void tonesRunFromBlackToWhiteAtTheirLightness_data()
    {
        QTest::addColumn<QColor>("source");
        QTest::newRow("seed") << themeSeed();
        QTest::newRow("red") << QColor(u"#B3261E"_s);
        QTest::newRow("grey") << QColor(u"#808080"_s);
        QTest::newRow("yellow") << QColor(u"#FFEB3B"_s);
    }

    void tonesRunFromBlackToWhiteAtTheirLightness()
    {
        QFETCH(QColor, source);
        const TonalPalette palette = TonalPalette::of(source);
        QCOMPARE(palette.tone(0), QColor(Qt::black));
        QCOMPARE(palette.tone(100), QColor(Qt::white));
        for (int tone = 10; tone <= 90; tone += 10) {
            const QColor shade = palette.tone(tone);
            // The palette's tone numbers must agree with the L* computed here, within one unit:
            // tone(40) has to measure between 39 and 41.
            QVERIFY2(std::abs(toneOf(shade) - tone) < 1.0, qPrintable(u"tone %1 is %2"_s.arg(tone).arg(shade.name())));
        }
        // The source itself sits on its own palette.
        QVERIFY2(near(palette.tone(toneOf(source)), source, 3), qPrintable(palette.tone(toneOf(source)).name()));
    }

    void lightThemePinsTheBrandColours_data()
    {
        QTest::addColumn<int>("pin");
        QTest::addColumn<QColor>("expected");
        // The order must match the roles array in the test below, because a row carries only its
        // index. Row "outline" gets 1 and is checked against roles[1]; inserting a pin in one list
        // alone would shift the later rows onto the wrong role.
        const std::pair<const char *, const char *> pins[] = {
            {"outlineVariant", "#C3CDD0"}, {"outline", "#68787D"}, {"onSurfaceVariant", "#3F4F54"},
            {"onSurface", "#172124"}, {"surfaceContainerHighest", "#E3E9EB"}, {"surfaceContainerHigh", "#EDF1F2"},
            {"surfaceContainerLowest", "#FFFFFF"}, {"surface", "#F8FAFA"}, {"surfaceContainerLow", "#FFFFFF"},
            {"surfaceContainer", "#F2F5F6"}, {"onSecondary", "#FFFFFF"}, {"secondary", "#3E6268"},
            {"onPrimaryContainer", "#002023"}, {"primaryContainer", "#A7EDF5"}, {"onPrimary", "#FFFFFF"},
            {"primary", "#006874"},
        };
        int index = 0;
        for (const auto &[name, color] : pins)
            QTest::newRow(name) << index++ << QColor(QString::fromLatin1(color));
    }

    void lightThemePinsTheBrandColours()
    {
        static const Role roles[] = {
            &ThemeTokens::outlineVariant, &ThemeTokens::outline, &ThemeTokens::onSurfaceVariant,
            &ThemeTokens::onSurface, &ThemeTokens::surfaceContainerHighest, &ThemeTokens::surfaceContainerHigh,
            &ThemeTokens::surfaceContainerLowest, &ThemeTokens::surface, &ThemeTokens::surfaceContainerLow,
            &ThemeTokens::surfaceContainer, &ThemeTokens::onSecondary, &ThemeTokens::secondary,
            &ThemeTokens::onPrimaryContainer, &ThemeTokens::primaryContainer, &ThemeTokens::onPrimary,
            &ThemeTokens::primary,
        };
        QFETCH(int, pin);
        // QTEST compares exactly with the "expected" column of the current row, so a pin that
        // drifts by a single step in one channel fails.
        QTEST(lightTheme().*roles[pin], "expected");
        QCOMPARE(lightTheme().mode, ThemeMode::Light);
    }

    void darkThemeIsTheGeneratedOne()
    {
        // Builds the dark theme afresh from the seed and compares sample roles exactly, so a dark
        // colour among them set by hand would show up here.
        const ThemeTokens generated = generatedTheme(themeSeed(), ThemeMode::Dark);
        QCOMPARE(darkTheme().primary, generated.primary);
        QCOMPARE(darkTheme().surface, generated.surface);
        QCOMPARE(darkTheme().outline, generated.outline);
        QCOMPARE(darkTheme().mode, ThemeMode::Dark);
        // Generated, not the light pins turned round: the dark primary is a light tone of the seed's hue.
        QVERIFY(toneOf(darkTheme().primary) > 70);
        // Recovers the hue from the finished primary colour and compares it with the seed's,
        // leaving a few degrees for the shift that comes with a change of tone.
        QVERIFY(std::abs(TonalPalette::of(darkTheme().primary).hue() - TonalPalette::of(themeSeed()).hue()) < 8);
    }

    void textReadsOverItsRole_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<int>("pair");
        QTest::addColumn<double>("least");
        const char *names[] = {"on surface", "on surface variant", "on primary", "on primary container",
                               "on secondary", "on error", "inverse", "on highest container", "primary on surface",
                               "error on surface", "outline on surface"};
        // Runs parallel to names here and to pairs in the test: the index i ties the three
        // together, so an entry has to be added at the same place in each. The limits are contrast
        // ratios: 7 for main text, 4.5 for other text, 3 for accents and outlines on the surface.
        const double least[] = {7, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 3, 3, 3};
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            for (int i = 0; i < int(std::size(names)); ++i)
                QTest::addRow("%s %s", mode == ThemeMode::Light ? "light" : "dark", names[i]) << mode << i << least[i];
        }
    }

    void textReadsOverItsRole()
    {
        static const std::pair<Role, Role> pairs[] = {
            {&ThemeTokens::onSurface, &ThemeTokens::surface},
            {&ThemeTokens::onSurfaceVariant, &ThemeTokens::surface},
            {&ThemeTokens::onPrimary, &ThemeTokens::primary},
            {&ThemeTokens::onPrimaryContainer, &ThemeTokens::primaryContainer},
            {&ThemeTokens::onSecondary, &ThemeTokens::secondary},
            {&ThemeTokens::onError, &ThemeTokens::error},
            {&ThemeTokens::inverseOnSurface, &ThemeTokens::inverseSurface},
            {&ThemeTokens::onSurface, &ThemeTokens::surfaceContainerHighest},
            {&ThemeTokens::primary, &ThemeTokens::surface},
            {&ThemeTokens::error, &ThemeTokens::surface},
            {&ThemeTokens::outline, &ThemeTokens::surface},
        };
        QFETCH(ThemeMode, mode);
        QFETCH(int, pair);
        QFETCH(double, least);
        const ThemeTokens &t = themeTokens(mode);
        // Worked example from the light pins: white onPrimary over primary #006874 has luminances
        // of 1 and about 0.112, so 1.05 / 0.162 gives roughly 6.5, above the 4.5 asked for.
        const double ratio = contrast(t.*pairs[pair].first, t.*pairs[pair].second);
        QVERIFY2(ratio >= least, qPrintable(u"%1 over %2: %3"_s.arg((t.*pairs[pair].first).name(),
                                                                    (t.*pairs[pair].second).name()).arg(ratio)));
    }

    void containersStepAwayFromTheSurface_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("light") << ThemeMode::Light;
        QTest::newRow("dark") << ThemeMode::Dark;
    }

    void containersStepAwayFromTheSurface()
    {
        QFETCH(ThemeMode, mode);
        const ThemeTokens &t = themeTokens(mode);
        // Light themes darken with emphasis, dark ones lighten; the lowest and low may be equal.
        const double sign = mode == ThemeMode::Light ? -1 : 1;
        // Listed from least to most emphasis. The sign turns both modes into the same rising test:
        // in the light theme a step from #F2F5F6 to #EDF1F2 lowers the tone, and −1 makes the
        // difference positive.
        const double steps[] = {toneOf(t.surfaceContainerLowest), toneOf(t.surfaceContainerLow),
                                toneOf(t.surfaceContainer), toneOf(t.surfaceContainerHigh),
                                toneOf(t.surfaceContainerHighest)};
        for (int i = 1; i < int(std::size(steps)); ++i)
            QVERIFY2(sign * (steps[i] - steps[i - 1]) >= 0, qPrintable(u"step %1"_s.arg(i)));
        // Equal neighbours pass the loop, so five identical containers would too. This demands a
        // visible spread overall; the light pins run from tone 100 to about 92.
        QVERIFY(sign * (steps[4] - steps[0]) > 5);
    }

    // Borrows the light and dark rows. The "mode" column is shared by the tests that do so, and a
    // row added there runs in them as well.
    void cardsHoldNoPageColouredBoxes_data() { containersStepAwayFromTheSurface_data(); }

    void cardsHoldNoPageColouredBoxes()
    {
        QFETCH(ThemeMode, mode);
        Window window(mode);
        auto *card = new QFrame(&window.widget);
        // Set before the window is shown, because style sheet selectors on a dynamic property are
        // evaluated at polishing and not again when the property changes later.
        card->setProperty("role", u"card"_s);
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(12, 12, 12, 12);
        auto *row = new QWidget(card); // a plain container, as rows and columns inside cards are
        row->setMinimumHeight(60);
        new QLabel(u"Row"_s, row);
        cardLayout->addWidget(row);
        window.layout->addWidget(card);
        const QImage image = window.shot();
        QCOMPARE(appliedTheme().mode, mode);
        const QColor cardColour = themeTokens(mode).surfaceContainerLow;
        // Four pixels in from the row's lower right corner, away from the label at its top left,
        // so the sample shows the background behind the row and not text.
        const QColor inside = window.at(image, row, QPoint(row->width() - 4, row->height() - 4));
        QVERIFY2(near(inside, cardColour), qPrintable(describe(inside, cardColour)));
        // The window's margin is 20 and the card starts at (20, 20), so this lands at (12, 12), on
        // the bare page.
        const QColor page = window.at(image, card, QPoint(-8, -8));
        QVERIFY2(near(page, themeTokens(mode).surface), qPrintable(describe(page, themeTokens(mode).surface)));
    }

    void dividersUseTheOutline_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("marked");
        QTest::newRow("light divider") << ThemeMode::Light << true;
        QTest::newRow("dark divider") << ThemeMode::Dark << true;
        QTest::newRow("light plain line") << ThemeMode::Light << false;
        QTest::newRow("dark plain line") << ThemeMode::Dark << false;
    }

    void dividersUseTheOutline()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(bool, marked);
        Window window(mode);
        auto *line = new QFrame(&window.widget);
        line->setFrameShape(QFrame::HLine);
        // The unmarked line has to come out the same as the marked one, so a plain HLine frame
        // needs no role to look right.
        if (marked)
            line->setProperty("role", u"divider"_s);
        window.layout->addWidget(line);
        const QImage image = window.shot();
        const QColor expected = themeTokens(mode).outlineVariant;
        // With a height of 1 the integer division gives row 0, the only row there is.
        const QColor drawn = window.at(image, line, QPoint(line->width() / 2, line->height() / 2));
        QVERIFY2(near(drawn, expected), qPrintable(describe(drawn, expected)));
        QCOMPARE(line->height(), 1);
    }

    void disabledPrimaryButtonLooksDisabled_data() { containersStepAwayFromTheSurface_data(); }

    void disabledPrimaryButtonLooksDisabled()
    {
        QFETCH(ThemeMode, mode);
        const ThemeTokens &t = themeTokens(mode);
        Window window(mode);
        auto *enabled = new QPushButton(u"Save"_s, &window.widget);
        auto *disabled = new QPushButton(u"Save"_s, &window.widget);
        for (QPushButton *button : {enabled, disabled}) {
            button->setProperty("role", u"primary"_s);
            button->setMinimumSize(160, 40);
            window.layout->addWidget(button);
        }
        disabled->setEnabled(false);
        const QImage image = window.shot();
        const QPoint fill(6, 20); // left of the label, inside the rounded corners
        QVERIFY2(near(window.at(image, enabled, fill), t.primary), qPrintable(window.at(image, enabled, fill).name()));
        // The disabled fill is the text colour at 12% over the page.
        const auto mix = [](int a, int b) { return qRound(a + (b - a) * 0.12); };
        const QColor expected(mix(t.surface.red(), t.onSurface.red()), mix(t.surface.green(), t.onSurface.green()),
                              mix(t.surface.blue(), t.onSurface.blue()));
        const QColor drawn = window.at(image, disabled, fill);
        QVERIFY2(near(drawn, expected, 3), qPrintable(describe(drawn, expected)));
    }

    // Start-up asks for the same theme several times; only a change may restyle the widgets.
    void applyingTheSameThemeAgainRestylesNothing()
    {
        applyTheme(ThemeMode::Dark);
        QLabel label(u"Vantorel"_s);
        // Polishing now keeps the label's first styling out of the count, as the filter is
        // installed only afterwards.
        label.ensurePolished();
        EventCount restyled;
        label.installEventFilter(&restyled);

        applyTheme(ThemeMode::Dark);
        QCOMPARE(restyled.total(), 0);

        applyTheme(ThemeMode::Light);
        QVERIFY(restyled.count(QEvent::StyleChange) > 0);
        QVERIFY(restyled.count(QEvent::PaletteChange) > 0);
        // The application palette has to change too, not just the label, since widgets created
        // later start from it.
        QCOMPARE(QApplication::palette().color(QPalette::Window), lightTheme().surface);

        restyled.clear();
        // Read before the scaled call, because the expected size is derived from it: 10 points
        // would have to become 12.5.
        const double pointSize = QApplication::font().pointSizeF();
        // The mode stays the same and only the scale differs, which must still count as a change.
        applyTheme(ThemeMode::Light, 1.25);
        QCOMPARE(QApplication::font().pointSizeF(), pointSize * 1.25);
        // Drops the events of the scale change, so the repeated call below is measured alone. Mode
        // and scale both match now, and nothing may be sent.
        restyled.clear();
        applyTheme(ThemeMode::Light, 1.25);
        QCOMPARE(restyled.total(), 0);

        applyTheme(ThemeMode::Dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), darkTheme().surface);
    }

    // The root creates the holder over the shared store before any screen: the previous run's
    // red is in force, and a change of choice restyles what is on screen and is stored.
    void risingColourSurvivesRestartAndRestylesScreens()
    {
        // Declared in order of dependence: the stores come before what is built on them, and the
        // root view before the application root. Locals are destroyed in reverse, so the
        // application root goes first.
        MemorySecureStore secure;
        PreferencesStore &preferences = PreferencesStore::shared();
        ServerRegistry registry(preferences);
        SessionStore session(secure, preferences);
        LocaleSettings locale(preferences);
        ThemeSettings theme(preferences);
        TextSizeSettings textSize(preferences);
        AppServices services{session, registry, locale, theme, textSize};
        RootView root;
        AppRoot appRoot(services, root, nullptr);
        QVERIFY(RisingColorSettings::existing() != nullptr);
        // Red can only have come from the file written in initTestCase, as nothing in this test
        // has chosen a colour yet.
        QCOMPARE(RisingColorSettings::existing()->choice(), RisingColor::Red);
        QCOMPARE(MarketColors().choice(), RisingColor::Red);

        applyTheme(ThemeMode::Dark);
        auto *rising = new QLabel(u"+2.4%"_s, &root);
        rising->setProperty("trend", u"rising"_s);
        auto *falling = new QLabel(u"-1.1%"_s, &root);
        falling->setProperty("trend", u"falling"_s);
        // Polishing by hand applies the trend rules without relying on the labels being on screen.
        rising->ensurePolished();
        falling->ensurePolished();
        // Reads the palette at the moment of the call, so calling it again after the choice
        // changes shows whether the existing labels were restyled.
        const auto shown = [](QLabel *label) { return label->palette().color(label->foregroundRole()); };
        // With red chosen for rising, a gain takes the theme's error colour and a loss its success
        // colour; choosing green below swaps the two.
        QCOMPARE(shown(rising), darkTheme().error);
        QCOMPARE(shown(falling), darkTheme().success);

        RisingColorSettings::existing()->setRisingColor(RisingColor::Green);
        QCOMPARE(shown(rising), darkTheme().success);
        QCOMPARE(shown(falling), darkTheme().error);
        // A second store opened on the same file shows that the choice reached the disk, not just
        // the shared store's memory. A missing key would give an empty optional and fail.
        QCOMPARE(PreferencesStore(PreferencesStore::defaultFilePath()).getString(u"rising_color"_s),
                 std::optional<QString>(u"green"_s));
    }
};

// Supplies main() and creates the QApplication before any test runs, which the widgets, fonts and
// palettes used here need.
QTEST_MAIN(ThemeTest)
#include "test_theme.moc"
