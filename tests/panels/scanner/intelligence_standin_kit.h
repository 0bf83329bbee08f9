#pragma once

#include <memory>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

#include "foundation/net/api_base_url.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"
#include "test_paths.h"


namespace vantorel::test {

// What the Scanner Intelligence tests against the stand-in share: one stand-in on a pinned market
// with demo's token, the posted events let through, and the rows and names of their pictures.

// Starts the stand-in, points the request layer at it and takes a token of demo's.
inline bool startScannerStandin(std::unique_ptr<StandinProcess> &standin, QString &token)
{
    QStandardPaths::setTestModeEnabled(true);
    standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = marketArgs(7)});
    if (!standin->start()) {
        qWarning("%s", standin->output().constData());
        return false;
    }
    setAllowedBaseUrls({standin->backendUrl()});
    if (!setApiBaseUrl(standin->backendUrl()))
        return false;
    token = standin->mintToken(QStringLiteral("demo@vantorel.local"));
    return !token.isEmpty();
}

inline void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

inline QString shotLanguageTag(AppLanguage language)
{
    switch (language) {
    case AppLanguage::English:
        return QStringLiteral("en");
    case AppLanguage::SimplifiedChinese:
        return QStringLiteral("zh");
    case AppLanguage::TraditionalChinese:
        return QStringLiteral("zh_Hant");
    default:
        return QStringLiteral("ms");
    }
}

// The rows of a pictures test: both themes, English and the other language, 600 and 1400 px.
inline void addShotRows(AppLanguage other)
{
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<int>("width");
    for (const ThemeMode theme : {ThemeMode::Light, ThemeMode::Dark}) {
        for (const AppLanguage language : {AppLanguage::English, other}) {
            for (const int width : {600, 1400})
                QTest::addRow("%s %s %d", theme == ThemeMode::Dark ? "dark" : "light",
                              qPrintable(shotLanguageTag(language)), width)
                    << theme << language << width;
        }
    }
}

// The file name of a picture, without its ending, in the pictures folder.
inline QString shotName(const QString &prefix, ThemeMode theme, AppLanguage language, int width)
{
    return shotsDir() + QStringLiteral("/%1_%2_%3_%4")
                            .arg(prefix, theme == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                 shotLanguageTag(language), QString::number(width));
}

} // namespace vantorel::test
