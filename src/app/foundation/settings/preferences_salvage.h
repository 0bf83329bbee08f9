#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>

namespace vantorel {

// The entries of a whole preferences file, {"values": {...}, ...}; none for a file that does not
// parse or is of another shape.
std::optional<QJsonObject> readPreferenceValues(const QByteArray &bytes);

// The entries of a damaged preferences file that can still be read: each member of its "values"
// object that parses on its own as {"type": ..., ...}. After a member that does not, reading
// resumes at the next line, where the file's writer starts the next key (a raw line break can
// only stand between members, never inside a text).
QJsonObject salvagePreferenceEntries(const QByteArray &bytes);

} // namespace vantorel
