#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "await.h"
#include "foundation/net/api_error.h"

namespace vantorel::test {

// How a request ended: "ok", "api:<code>" or "general:<value>".
template <typename T>
QString requestOutcome(QCoro::Task<T> task)
{
    using namespace Qt::StringLiterals;
    try {
        runTask(std::move(task));
        return u"ok"_s;
    } catch (const ApiError &error) {
        return u"api:"_s + error.code();
    } catch (const GeneralFailure &error) {
        return u"general:"_s + error.value().toString();
    }
}

// A request target without its query.
inline QByteArray targetPath(const QByteArray &target)
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

} // namespace vantorel::test
