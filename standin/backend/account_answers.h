#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel::standin {

struct AccountPolicy;
struct HttpRequest;
struct HttpResponse;

// A refusal of an account route: the coded error body with its status, or 200 {"detail":
// message} while the policy asks for refusals in that shape.
HttpResponse accountRefusal(const AccountPolicy &policy, int status, const QString &code, const QString &message,
                            const QJsonObject &params = {});

// 422 {"detail": [{"loc": ["body", field], "msg": message, "type": type}]}, the validation shape.
HttpResponse invalidField(const QString &field, const QString &message, const QString &type = QStringLiteral("value_error"));

// Reads the text fields of a JSON body; the first field that is missing or not text is named.
bool readTextFields(const HttpRequest &request, const QStringList &keys, QJsonObject &out, QString &missing);

} // namespace vantorel::standin
