#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// The member order of each entry's "details" in an audit-log answer text ({"data": [{...,
// "details": {...}}, ...]}), by entry; an empty list where the details are no object or the text
// is not such an answer.
QList<QStringList> auditDetailsKeyOrders(const QString &answerText);

} // namespace vantorel
