#pragma once

#include <QString>

namespace vantorel {

// What the shadow-books card hands to its full-screen copy, so that it opens on the same filters,
// sorting and page. Answers and scroll positions are not part of it.
struct ShadowBooksViewState
{
    int windowDays = 14;
    bool viewFlag = false; // on: the recent trades, off: the books
    QString bookFilter; // "" is All
    QString triggerFilter;
    QString scannerModeFilter;
    QString bookStatusFilter;
    QString symbolFilter;
    QString timeframeFilter;
    QString directionFilter;
    QString tradeStatusFilter;
    QString searchText;
    int booksSortColumn = 0;
    bool booksSortAscending = true;
    int tradesSortColumn = 4; // "Entry Time"
    bool tradesSortAscending = false;
    int pageIndex = 0;
    int rowsPerPage = 10;

    friend bool operator==(const ShadowBooksViewState &, const ShadowBooksViewState &) = default;
};

} // namespace vantorel
