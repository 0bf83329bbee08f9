#pragma once

#include <QString>

namespace vantorel {

// What the shadow-books card hands to its full-screen copy, so that it opens on the same filters,
// sorting and page. Answers and scroll positions are not part of it.
struct ShadowBooksViewState
{
    int windowDays = 14;
    bool viewFlag = false;
    QString bookFilter = QStringLiteral("ALL");
    QString triggerFilter = QStringLiteral("ALL");
    QString scannerModeFilter = QStringLiteral("ALL");
    QString bookStatusFilter = QStringLiteral("ALL");
    QString symbolFilter = QStringLiteral("ALL");
    QString timeframeFilter = QStringLiteral("ALL");
    QString directionFilter = QStringLiteral("ALL");
    QString tradeStatusFilter = QStringLiteral("ALL");
    QString searchText;
    QString booksSortColumn;
    bool booksSortAscending = false;
    QString tradesSortColumn;
    bool tradesSortAscending = false;
    int pageIndex = 0;
    int rowsPerPage = 10;

    friend bool operator==(const ShadowBooksViewState &, const ShadowBooksViewState &) = default;
};

} // namespace vantorel
