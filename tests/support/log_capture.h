#pragma once

#include <QStringList>

namespace vantorel::test {

// Collects the debug log while it lives.
class LogCapture final
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines;
};

} // namespace vantorel::test
