#pragma once

#include <QString>
#include <QStringList>

namespace vantorel {

// The member names of a JSON object text in the order they are written (QJsonObject keeps them
// sorted). Empty when the text is not one well-formed object; a repeated name is listed once.
QStringList jsonObjectKeyOrder(const QString &json);

} // namespace vantorel
