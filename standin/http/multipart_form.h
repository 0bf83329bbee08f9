#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace vantorel::standin {

// One part of a multipart/form-data body.
struct FormPart
{
    QString name;
    std::optional<QString> fileName; // set for file parts, also when empty
    QByteArray contentType;          // as sent, empty when the part has none
    QByteArray body;
};

// The parts of a multipart/form-data body in the order they came, or none when the content
// type names no boundary or the body does not follow it (no closing delimiter, a part without
// a form-data disposition or without a name).
std::optional<std::vector<FormPart>> parseMultipartForm(const QByteArray &contentType, const QByteArray &body);

} // namespace vantorel::standin
