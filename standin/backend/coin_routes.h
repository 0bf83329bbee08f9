#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// The signed-in account's coin list; every route needs a bearer token.
// GET "/vantorel-coins": [{"id", "symbol", "created_at"}] in the order they were added, symbols
// as the user wrote them.
// GET "/vantorel-coins/listing?page=&page_size=&search=": one page of {"id", "symbol" (the base),
// "asset_class", "history_filling"} with "total", "coin_limit" and "allow_custom_coin" of the plan.
// DELETE "/vantorel-coins?coin_ids=..": the caller's own coins, within the plan's rolling 24 h
// removal limit.
// GET "/vantorel-coins/catalog-search?search=&limit=": {"data": [base]}, the market's coins the
// account may add and does not follow yet.
// GET "/vantorel-coin-validate?symbol=": 200 for a catalogue base, 400 malformed, 404 unknown.
// POST "/vantorel-coins" {"symbol"}: adds the coin under the plan's rules.
void registerCoinRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
