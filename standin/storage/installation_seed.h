#pragma once

namespace vantorel::standin {

class Database;

// About 150 installations of the demo accounts over six platforms and four versions, first seen
// across 60 days (some within the last day and week), with their registrations and sign-ins.
// A few accounts share installations and one IP, so that every risk flag and level occurs; the
// accounts' device risk follows from those events. Left alone when installations are stored.
bool seedDemoInstallations(const Database &database, qint64 now);

} // namespace vantorel::standin
