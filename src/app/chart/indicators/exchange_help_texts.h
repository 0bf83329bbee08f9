#pragma once

#include <QString>

#include "foundation/settings/app_language.h"

namespace vantorel::exchangeHelpText {

// The link shown where exchange data failed, and the help dialog it opens.
QString fixConnection(AppLanguage language);
QString dialogTitle(AppLanguage language);
QString close(AppLanguage language);
QString networkBlocking(AppLanguage language);
QString androidPrivateDns(AppLanguage language);
QString manualWifiDns(AppLanguage language);
QString returnAndRefresh(AppLanguage language);

// The readout's notice for candles older than the exchange's ratio history: the prefix, then the
// first candle with data.
QString historyNoticePrefix(AppLanguage language);

} // namespace vantorel::exchangeHelpText
