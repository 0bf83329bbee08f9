#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A row or answer written as JSON text, so a table row reads as the payload it stands for.
inline QJsonObject jsonObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

inline QList<QJsonObject> jsonRows(const char *text)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(QByteArray(text)).array())
        rows.append(row.toObject());
    return rows;
}
