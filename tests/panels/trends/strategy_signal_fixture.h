#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A JSON object written as text in a test table; an empty object when the text is no object.
inline QJsonObject jsonObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
