/*
 * Answers which dashboard sections a user may see and keeps lists of them in shape. Both list
 * editors take their order and their filter from availableSections, so the same `internal` value
 * has to go with a list through each call.
 */
#include "dashboard/page/section_lists.h"

#include "dashboard/page/dashboard_sections.h"

namespace vantorel {

QStringList availableSections(bool internal)
{
    if (internal)
        return canonicalSectionOrder();
    QStringList ids;
    for (const QString &id : canonicalSectionOrder()) {
        if (!internalSections().contains(id))
            ids.append(id);
    }
    return ids;
}

QStringList visibleInternalSections(bool internal)
{
    return internal ? internalSections() : QStringList();
}

QStringList normalizeSectionList(const QStringList &ids, bool internal)
{
    const QStringList available = availableSections(internal);
    QStringList kept;
    // The list's own order stays; unknown ids and repeats drop out.
    for (const QString &id : ids) {
        if (available.contains(id) && !kept.contains(id))
            kept.append(id);
    }
    if (!kept.contains(section::trendsInfo)) {
        // The index counts available sections, not kept ones: at index 2 with one id kept, the id
        // is appended.
        const qsizetype position = available.indexOf(section::trendsInfo);
        if (position <= kept.size())
            kept.insert(position, section::trendsInfo);
        else
            kept.append(section::trendsInfo);
    }
    return kept;
}

void insertAtCanonicalPosition(QStringList &list, const QString &id, bool internal)
{
    const QStringList available = availableSections(internal);
    const qsizetype a = available.indexOf(id);
    for (qsizetype i = 0; i < list.size(); ++i) {
        // An entry outside the available ids has index -1, so nothing goes before it.
        if (a < available.indexOf(list.at(i))) {
            list.insert(i, id);
            return;
        }
    }
    list.append(id);
}

} // namespace vantorel
