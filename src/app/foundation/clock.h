#pragma once

#include <functional>

#include <QDateTime>

namespace vantorel {

// The one source of "now"; tests replace it through setOverride.
class Clock final
{
public:
    static QDateTime now();
    // Whole epoch seconds, fraction dropped.
    static qint64 nowEpochSeconds();
    static qint64 nowEpochMs();

    using Source = std::function<QDateTime()>;
    static void setOverride(Source source);
};

} // namespace vantorel
