#pragma once

#include <optional>

#include <QPointer>
#include <QString>

namespace vantorel {

class PriceAlertService;

// Keeps one coin's live price polled while a view shows it: each watch of the service is paired
// with exactly one unwatch, on a change of coin or service and when the watch goes.
class PriceWatch final
{
public:
    PriceWatch() = default;
    ~PriceWatch();
    PriceWatch(const PriceWatch &) = delete;
    PriceWatch &operator=(const PriceWatch &) = delete;

    // The same service and symbol again do nothing.
    void watch(PriceAlertService *service, const std::optional<QString> &symbol);
    void release();
    const std::optional<QString> &symbol() const { return m_symbol; }

private:
    QPointer<PriceAlertService> m_service;
    std::optional<QString> m_symbol;
};

} // namespace vantorel
