#pragma once

#include <QList>
#include <QString>

// The SMC overlay's, badge's, settings' and setups list's texts in the current language.
namespace vantorel::smcText {

// Overlay labels.
QString sweep();
QString entry();
QString stopLoss();
QString takeProfit();
QString time();
QString expired();

// Badge.
QString unsupported();
QString tested();
QString notTested();
QString badge(bool hasOverlay, bool supported, bool tested);
QString openSettings();

// Setups list.
QString longSetups(int count);
QString shortSetups(int count);
QString noSetups();
QString setupsFailed();
QString setupTime();
QString result();
QString open();
QString waiting();
QString setupsHelp();

// Settings dialog.
QString eventLabel(const QString &code);
QString title();
QString settingsView();
QString allView();
QString alerts();
QString alertsSubtitle();
QString timeframe();
QString trendFilter();
QString swingSize();
QString sweepWindow();
QString minimumStop();
QString target();
QString requireSweep();
QString requireZone();
QString emaFilter();
QString alertMeWhen();
QString save();
QString cancel();
QString loadFailed();
QString saveFailed();
// A stored value that matches no choice, shown as its own entry.
QString custom(const QString &value);

// Information panels.
QString guideTitle();
struct GuideItem
{
    QString term;
    QString explanation;
};
QList<GuideItem> guideItems();
QString useTested();
QString testedDescription(const QString &coins, const QString &from, const QString &to, const QString &trades,
                          const QString &winRate, const QString &averageR);
QString notTestedDescription();
QString firstCheck();
QString staleCheck(const QString &last);
QString lastChecked(const QString &last);
QString recentAlerts();
QString noAlerts();

} // namespace vantorel::smcText
