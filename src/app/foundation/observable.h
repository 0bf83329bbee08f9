#pragma once

#include <memory>
#include <utility>

#include <QObject>

namespace vantorel {

// The change signal of an observable value or service; listeners connect with a context object.
class Notifier final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

template <typename T>
class Observable final
{
public:
    explicit Observable(T initial = T{})
        : m_value(std::move(initial))
        , m_notifier(std::make_unique<Notifier>())
    {
    }

    const T &value() const { return m_value; }
    Notifier *notifier() const { return m_notifier.get(); }

    // Notifies only when the value changes.
    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        Q_EMIT m_notifier->changed();
    }

    void setAndNotify(T value)
    {
        m_value = std::move(value);
        Q_EMIT m_notifier->changed();
    }

private:
    T m_value;
    std::unique_ptr<Notifier> m_notifier;
};

} // namespace vantorel
