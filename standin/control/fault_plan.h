#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

// One injected fault: for the next `remaining` matching requests (-1: until reset) wait
// delayMs, then drop the connection, answer with a fixed status and body, or go on normally.
struct Fault
{
    QString path = QStringLiteral("*");   // exact path, "*" for every path
    QString server = QStringLiteral("any"); // "any", "backend", "futures", "spot", "web", "region:<code>"
    int remaining = 1;
    int delayMs = 0;
    bool drop = false;
    bool malformed = false;
    std::optional<int> status;
    bool hasBody = false;
    QByteArray body;
    QByteArray contentType = "application/json";

    // From the control request's JSON; none with the reason in error when a member is wrong.
    static std::optional<Fault> fromJson(const QJsonObject &json, QString &error);
    QJsonObject toJson() const;
    // True when the fault answers by itself rather than letting the request go on.
    bool answers() const;
};

class FaultPlan final
{
public:
    void add(const Fault &fault);
    // The first fault that matches, counted down by one (and removed when used up).
    std::optional<Fault> take(const QString &server, const QString &path);
    void clear();
    QJsonArray toJson() const;

private:
    std::vector<Fault> m_faults;
};

} // namespace vantorel::standin
