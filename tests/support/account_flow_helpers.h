#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include "foundation/navigation/messenger.h"
#include "standin_process.h"

namespace vantorel::test {

// Every message bar shown or queued, oldest first; the bars are dismissed on the way.
inline QStringList takeMessages()
{
    QStringList out;
    Messenger *messenger = Messenger::current();
    while (messenger && messenger->isShowingMessage()) {
        out.append(messenger->currentText());
        messenger->onDisplayTimeout();
    }
    return out;
}

// The last line "<prefix><email>: <value>" or "<prefix><email> / <value>" the stand-in printed.
inline QString printedValue(StandinProcess &standin, const QString &prefix, const QString &email,
                            const QString &separator = QStringLiteral(": "))
{
    const QString output = QString::fromUtf8(standin.output());
    const QRegularExpression line(QRegularExpression::escape(prefix + email + separator) + QStringLiteral("(\\S+)"));
    QString value;
    for (auto it = line.globalMatch(output); it.hasNext();)
        value = it.next().captured(1);
    return value;
}

// Waits until the stand-in has printed a reset code for the address other than `previous`.
inline QString waitForResetCode(StandinProcess &standin, const QString &email, const QString &previous = {})
{
    QString code;
    const bool printed = QTest::qWaitFor([&] {
        code = printedValue(standin, QStringLiteral("reset code for "), email);
        return !code.isEmpty() && code != previous;
    }, 10000);
    return printed ? code : QString();
}

template <typename T>
T *child(QObject *parent, const QString &key)
{
    return parent->findChild<T *>(key);
}

inline void typeInto(QObject *screen, const QString &key, const QString &text)
{
    QLineEdit *input = child<QLineEdit>(screen, key);
    QVERIFY2(input, qPrintable(key));
    input->clear();
    QTest::keyClicks(input, text);
}

inline void click(QObject *screen, const QString &key)
{
    QAbstractButton *button = child<QAbstractButton>(screen, key);
    QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(key));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace vantorel::test
