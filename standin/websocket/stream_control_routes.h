#pragma once

namespace vantorel::standin {

class RouteTable;
class StreamListener;

// "/control/streams": GET the stream format, POST {"wrap", "binary", "silent"} (booleans, each
// optional) to change it; "/control/streams/drop" aborts every open stream connection;
// "/control/streams/reset" sends plain text frames again.
void registerStreamControlRoutes(RouteTable &routes, StreamListener &streams);

} // namespace vantorel::standin
