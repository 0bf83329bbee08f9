#pragma once

#include <QCoroTask>
#include <QIcon>
#include <QString>
#include <QToolButton>

#include "foundation/settings/app_language.h"

class QDialog;

namespace vantorel {

// The small "Fix connection" text button a panel shows where its exchange data failed (key
// "price-" + panel id + "-binance-help"); it opens the help dialog.
class ExchangeHelpLink final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExchangeHelpLink)
public:
    ExchangeHelpLink(const QString &panelId, AppLanguage language, double fontSize, QWidget *parent = nullptr);

    // Follows the language, the text size and the theme.
    void present(AppLanguage language, double fontSize);
    AppLanguage language() const { return m_language; }

private:
    AppLanguage m_language;
    double m_fontSize = -1;
    QString m_look;
};

// The "Binance data unavailable" dialog (key "price-binance-connection-dialog"): what may block
// the exchange and how to change the device's DNS, scrolling, at most 520 wide, with one Close.
QDialog *buildExchangeDataHelp(AppLanguage language);
// Shows it over the window.
QCoro::Task<> showExchangeDataHelp(AppLanguage language);

// The icons the link and the dialog draw: a Wi-Fi fan struck through, and a stack of two servers.
QIcon wifiOffIcon(const QColor &colour, int side);
QIcon dnsIcon(const QColor &colour, int side);

} // namespace vantorel
