#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vantorel {

class LinkedCoinController;

struct LinkedSelectorOption
{
    QString value;
    bool enabled = true;
};

// What a coin selector shows and how to choose in it.
struct LinkedSelectorDescription
{
    std::optional<QString> value;
    QList<LinkedSelectorOption> options;
    std::function<void(QString)> choose;
};

// Keeps one coin selector on the linked coin while linking is on. A selector that keeps going
// back to another coin gets the same linked coin at most four times in a row.
class LinkedCoinFollower final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkedCoinFollower)
public:
    // None when the selector has nothing to describe yet.
    using Describe = std::function<std::optional<LinkedSelectorDescription>()>;

    // Follows LinkedCoinController::instance() while `selector` exists; starts its restore when
    // nobody has, and applies after the first frame.
    LinkedCoinFollower(QObject *selector, Describe describe, QObject *parent = nullptr);

    // The selector's value or options changed: apply again after the next frame.
    void inputsChanged();
    void applyNow();

    const std::optional<QString> &lastApplied() const { return m_lastApplied; }
    int attempts() const { return m_attempts; }

private:
    QPointer<QObject> m_selector;
    QPointer<LinkedCoinController> m_controller;
    Describe m_describe;
    std::optional<QString> m_lastApplied;
    int m_attempts = 0;
};

} // namespace vantorel
