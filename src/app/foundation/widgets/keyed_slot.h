#pragma once

#include <functional>

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace vantorel {

// Holds one child made for a key: the same key keeps the child (and its state), another key
// makes a new one. A screen that rebuilds often uses it so parts that did not change survive.
class KeyedSlot final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyedSlot)
public:
    explicit KeyedSlot(QWidget *parent = nullptr);

    // Keeps the child and returns false when `key` is the current key; otherwise replaces the
    // child with `make()` and returns true. The old child is hidden at once and deleted when
    // control returns to the event loop, so a child may replace itself from its own signal.
    bool setContent(const QString &key, const std::function<QWidget *()> &make);
    QWidget *content() const { return m_content; }
    QString key() const { return m_key; }
    // Drops the child and the key.
    void clear();

private:
    void dropContent();

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
    QString m_key;
    bool m_filled = false;
};

} // namespace vantorel
