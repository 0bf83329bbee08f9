#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace vantorel::test {

// Replaces the application clock while it lives; time moves only when the test moves it.
class FakeClock final
{
public:
    explicit FakeClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC));
    ~FakeClock();
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    QDateTime now() const { return m_now; }
    void set(const QDateTime &value) { m_now = value; }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

} // namespace vantorel::test
