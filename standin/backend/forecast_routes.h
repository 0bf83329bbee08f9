#pragma once

#include <memory>

#include "backend/forecast_evidence_members.h"

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// What /control/forecast switches on: DISABLED answers, only the 30 and 60-minute horizons,
// paging without its total or without "pagination" at all, and a "books" facet that is no list.
struct ForecastControls
{
    bool disabled = false;
    bool shortHorizons = false;
    enum class Pagination { Full, NoTotal, None } pagination = Pagination::Full;
    bool booksNotList = false;
    bool stripReliability = false; // no row carries "reliability"
    bool reasonsNotList = false;   // "reliability"."reasons" is a text
    EvidenceOptions evidence;      // research flags, and no "historical_research" at all
};

// GET "/dashboard/market-forecast/summary" (bearer required): forecast rows for the 30, 60 and
// 240-minute horizons of each listed futures symbol, paged by symbol. Query: "symbol" (display or
// exchange form; "ALL" or none for every symbol; 422 when it is no symbol), "page" (from 1) and
// "page_size" (1..100, default 10). The probabilities come from the stand-in market's closed
// candles: the usual frequencies of a move beyond half a standard deviation, tilted by the last
// three moves.
//
// Fixed research outcomes, so that tests can rely on them: BTCUSDT is PROMISING at every horizon;
// ETHUSDT at 60 and 240 minutes, the 240-minute row under UNFAMILIAR_CONDITIONS; SOLUSDT at 60
// minutes only, with a drift warning. Every other row is NO_EDGE. Each row of a page also carries
// what the cards read (forecast_card_members.h): BTCUSDT's grade is PAPER_MONITORING_SUPPORTED and
// it alone feeds closed context to its models and passes every research check; BNBUSDT's 60-minute
// grade names DAY_BLOCKS twice and FORWARD_SAMPLES; ETHUSDT's ranges are widened x1.25 and its live
// book cannot be verified; SOLUSDT's paper-book evidence is being recalculated.
//
// GET "/dashboard/market-forecast" (staff only: 401 without a bearer, 403 for other accounts):
// the same rows with validation, trade risks of open shadow trades and the shadow baseline, for
// "view" forecast, trade-risk or validation, filtered by every forecast filter and paged by
// symbol. Five symbols after the first four carry fixed statuses (STALE_DATA, MODEL_MISSING,
// OUT_OF_DISTRIBUTION, INSUFFICIENT_HISTORY, and a SHADOW row of the older contract). The
// evidence members are forecast_evidence_members.h's; every third coin has no open trade; the
// answer's "historical_research" holds the research of BTCUSDT and ETHUSDT when they are on the
// page.
//
// GET "/dashboard/market-forecast/registry" (staff only, "timezone"): the model registry of the
// listed symbols, its qualities agreeing with the research outcomes above.
void registerForecastRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                            std::shared_ptr<const ForecastControls> controls);

// POST "/control/forecast" {"disabled", "short_horizons", "books_not_list", "strip_reliability",
// "reasons_not_list", "coverage_stale", "report_inputs_outdated", "trade_rows_truncated",
// "no_historical_research": bools, "pagination": "full" | "no_total" | "none"}; members left out
// keep their value. {} reads the state.
void registerForecastControlRoutes(RouteTable &routes, std::shared_ptr<ForecastControls> controls);

} // namespace vantorel::standin
