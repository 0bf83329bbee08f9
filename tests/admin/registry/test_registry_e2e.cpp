#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

#include "account_flow_helpers.h"
#include "admin/registry/macd_preset_form.h"
#include "admin/registry/macd_presets_controller.h"
#include "admin/registry/macd_presets_screen.h"
#include "admin/registry/price_oi_thresholds_controller.h"
#include "admin/registry/price_oi_thresholds_screen.h"
#include "admin/registry/registry_requests.h"
#include "admin/registry/telegram_settings_controller.h"
#include "admin/registry/telegram_settings_screen.h"
#include "auth_fixture.h"
#include "foundation/settings/app_language.h"
#include "foundation/widgets/form_field.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kStaff = u"staff@vantorel.local"_s;
} // namespace

// The registry screens against the stand-in: what one console saves, others read.
class RegistryEndToEndTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        // On failure the process's own output becomes the test message.
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }
    // Takes messages a test left behind, so the next one compares its own.
    void cleanup() { takeMessages(); }

    void thresholdSavedIsWhatAnotherClientReads()
    {
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        auto *screen = new PriceOiThresholdsScreen(app.services);
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isLoading(), 15000);
        QVERIFY(screen->controller().canEdit());
        screen->priceField(u"15m"_s)->setText(u"0.65"_s);
        screen->oiField(u"15m"_s)->setText(u"1.1"_s);
        screen->findChild<QPushButton *>(u"price-oi-thresholds-save"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isSaving(), 15000);
        QCOMPARE(takeMessages(), QStringList{u"Thresholds saved"_s});
        // Another signed-in client, a sub-administrator's.
        const QJsonObject read = runTask(fetchPriceOiThresholds(ApiClient(), m_standin.mintToken(kStaff), u"UTC"_s));
        QCOMPARE(read.value(u"can_edit"_s), QJsonValue(false));
        // Row 1 has to be 15m; the check on timeframe below fails first if the order differs.
        const QJsonObject row = read.value(u"timeframes"_s).toArray()[1].toObject();
        QCOMPARE(row.value(u"timeframe"_s), u"15m"_s);
        QCOMPARE(row.value(u"price_threshold_pct"_s).toDouble(), 0.65);
        QCOMPARE(row.value(u"oi_threshold_pct"_s).toDouble(), 1.1);
        QCOMPARE(row.value(u"customised"_s), QJsonValue(true));
        screen->findChild<QPushButton *>(u"price-oi-thresholds-reset"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isSaving(), 15000);
        QCOMPARE(screen->priceField(u"15m"_s)->text(), u"0.5"_s);
    }

    void presetAddedThenDisabledInTheConsole()
    {
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        auto *screen = new MacdPresetsScreen(app.services);
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isLoading(), 15000);
        QCOMPARE(screen->controller().presets().size(), 5);

        // No preset given means the form adds one. It is filled and submitted without a dialog on
        // screen: submitMacdPresetForm() checks the fields and leaves the JSON body in result(),
        // which is handed to the controller here.
        MacdPresetForm adding(std::nullopt);
        const QList<std::pair<QString, QString>> texts{{u"preset_key"_s, u"desk_fast"_s}, {u"name"_s, u"Desk fast"_s},
                                                      {u"description"_s, u"For the desk"_s},
                                                      {u"noise_level"_s, u"HIGH"_s}, {u"suggested_use"_s, u"Scalps"_s},
                                                      {u"confirm-fast"_s, u"6"_s}, {u"confirm-slow"_s, u"13"_s},
                                                      {u"confirm-signal"_s, u"5"_s}, {u"trend-fast"_s, u"12"_s},
                                                      {u"trend-slow"_s, u"26"_s}, {u"trend-signal"_s, u"9"_s}};
        for (const auto &[key, text] : texts)
            adding.field(key)->setText(text);
        adding.sortOrder()->setCurrentIndex(adding.sortOrder()->findText(u"10"_s));
        adding.submitMacdPresetForm();
        runTask(screen->controller().saveMacdPreset(std::nullopt, *adding.result()));
        // Sorted in by its order, after the built-in of the same order.
        QCOMPARE(screen->controller().presets()[1].toObject().value(u"preset_key"_s), u"desk_fast"_s);

        MacdPresetForm editing(screen->controller().presets()[1].toObject());
        QCOMPARE(editing.roles(), (QStringList{u"confirm"_s, u"trend"_s}));
        // The preset was added enabled, so one click turns the switch off and the saved status
        // becomes DISABLED.
        editing.enabledSwitch()->click();
        editing.submitMacdPresetForm();
        runTask(screen->controller().saveMacdPreset(screen->controller().presets()[1].toObject(), *editing.result()));
        QCOMPARE(takeMessages(), QStringList());
        QCOMPARE(screen->controller().presets().size(), 6);
        const QJsonObject saved = screen->controller().presets()[1].toObject();
        QCOMPARE(saved.value(u"status"_s), u"DISABLED"_s);
        QCOMPARE(saved.value(u"profiles"_s).toArray().size(), 2);
        const QJsonArray listed = runTask(fetchMacdProfilePresets(ApiClient(), app.session.token().value_or(QString())));
        QCOMPARE(listed[1].toObject().value(u"preset_key"_s), u"desk_fast"_s);
        QCOMPARE(listed[1].toObject().value(u"status"_s), u"DISABLED"_s);
    }

    void channelLanguageFollowsASubadministrator()
    {
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kStaff, {.isSubadmin = true});
        auto *screen = new TelegramSettingsScreen(app.services);
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isLoading(), 15000);
        auto *language = screen->findChild<QComboBox *>(u"telegram-settings-language"_s);
        auto *save = screen->findChild<QPushButton *>(u"telegram-settings-save"_s);
        // setCurrentIndex() does not emit activated, which Qt reserves for a choice by the user,
        // so the signal is sent by hand; otherwise the screen would see no user choice.
        const auto choose = [&](const QString &code) {
            language->setCurrentIndex(language->findData(code));
            Q_EMIT language->activated(language->currentIndex());
            save->click();
            QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isSaving(), 15000);
        };
        choose(u"zh_Hant"_s);
        QCOMPARE(inForce(), u"zh_Hant"_s);
        QCOMPARE(language->currentText(), u"Traditional Chinese"_s);
        // The chosen code stays env, but what is in force is the language behind it, here en.
        choose(u"env"_s);
        QCOMPARE(screen->controller().chosenLanguage(), u"env"_s);
        QCOMPARE(inForce(), u"en"_s);
        // One message for each of the two saves.
        QCOMPARE(takeMessages().size(), 2);
    }

private:
    QString inForce()
    {
        return m_standin.control("GET", u"/control/telegram/channel-language"_s).value(u"language"_s).toString();
    }

    StandinProcess m_standin;
};

QTEST_MAIN(RegistryEndToEndTest)
#include "test_registry_e2e.moc"
