#pragma once

#include <QString>

namespace vantorel::tableText {

// The data-table browser's and the record details' own texts in the language in force.
QString selectTable();
QString searchCriteria();
QString search();
QString clear();
QString noRecordsFound();
QString total();
QString pagePrefix();
QString previousPage();
QString nextPage();
QString syncTrendSummary();
QString back();
QString home();
QString openFullScreen();
QString errorFetchingData();
QString missingPublicKey();
QString syncTriggered();
QString error();
QString copiedToClipboard();
QString details();
QString copy();
QString close();
QString scannerSignals();
QString errorFetchingDetails();
QString noDataFound();

} // namespace vantorel::tableText
