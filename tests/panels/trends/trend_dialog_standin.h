#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include "standin_process.h"

namespace vantorel::test {

// The Trend Tracker family's kept requests on the stand-in, read through its control route.
inline QList<QJsonObject> trendRequests(StandinProcess &standin, const QString &path)
{
    QList<QJsonObject> list;
    const QJsonArray all = standin.control("GET", QStringLiteral("/control/trend-tracker/requests"))
                               .value(QStringLiteral("requests"))
                               .toArray();
    for (const QJsonValue &r : all) {
        if (r[QStringLiteral("path")].toString() == path)
            list.append(r.toObject());
    }
    return list;
}

// "name=value" of each query item, in the order sent.
inline QStringList trendRequestItems(const QJsonObject &request)
{
    QStringList items;
    for (const QJsonValue &item : request.value(QStringLiteral("items")).toArray())
        items.append(item[QStringLiteral("name")].toString() + u'=' + item[QStringLiteral("value")].toString());
    return items;
}

// A fault for the next `count` requests of the path on the backend.
inline void trendFault(StandinProcess &standin, const QString &path, QJsonObject plan)
{
    plan.insert(QStringLiteral("path"), path);
    plan.insert(QStringLiteral("server"), QStringLiteral("backend"));
    standin.control("POST", QStringLiteral("/control/faults"), plan);
}

} // namespace vantorel::test
