#pragma once

#include <QString>
#include <QStringList>

namespace vantorel {

// Section-list rules; `internal` is whether the user may see the internal tools.

// The canonical order, without the internal sections for other users.
QStringList availableSections(bool internal);
QStringList visibleInternalSections(bool internal);

// Available ids only, each once, in their order; "trends_info" is never missing.
QStringList normalizeSectionList(const QStringList &ids, bool internal);

// Puts the id before the first entry that comes later than it in the canonical order, or at the end.
void insertAtCanonicalPosition(QStringList &list, const QString &id, bool internal);

} // namespace vantorel
