#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "http/http_response.h"

namespace vantorel::standin {

// A rate-limit answer the control listener asked for: for the next `remaining` requests
// (-1: until reset) or until untilMs, answer `status` instead.
struct ForcedLimit
{
    int status = 429;
    int remaining = 1;
    std::optional<qint64> untilMs;
    std::optional<int> retryAfter; // the header's value; none: no header
    bool retryAfterUntilEnd = false; // the header counts the seconds left of untilMs
    QString server = QStringLiteral("any");
    QString path = QStringLiteral("*");
};

// The exchange's request weight: per server and client, the weights of the last 60 s; a request
// that takes the total past the limit is answered 429 (and still counted). Forced answers come
// first and are not counted.
class ExchangeLimits final
{
public:
    using Clock = std::function<qint64()>; // milliseconds that only go forward

    static constexpr int kWeightLimit = 2400;
    static constexpr qint64 kWindowMs = 60000;

    explicit ExchangeLimits(Clock clock);

    qint64 nowMs() const { return m_clock(); }

    struct Verdict
    {
        int usedWeight = 0;
        std::optional<HttpResponse> refusal;
    };
    Verdict admit(const QString &server, const QString &path, const QString &client, int weight);

    int usedWeight(const QString &server, const QString &client);
    // Replaces what the client used on the server by one request of that weight, now.
    void setUsedWeight(const QString &server, const QString &client, int weight);
    void force(const ForcedLimit &limit);
    void reset();

private:
    struct Spent
    {
        qint64 atMs;
        int weight;
    };
    std::deque<Spent> &window(const QString &server, const QString &client);
    std::optional<HttpResponse> forcedAnswer(const QString &server, const QString &path);

    Clock m_clock;
    QHash<QString, std::deque<Spent>> m_spent; // "server client" to its weights, oldest first
    std::vector<ForcedLimit> m_forced;
};

// Adds the used-weight header the exchange sends with every answer.
void addUsedWeightHeader(HttpResponse &response, int usedWeight);

} // namespace vantorel::standin
