#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

// What the chart's failed states may show: read by the lost-server and render tests.
namespace vantorel::test {

using namespace Qt::StringLiterals;

// Words a user must never read: the failures' own texts and codes.
inline const QStringList kRawTexts{u"network_unavailable"_s, u"request_timeout"_s, u"Exception"_s, u"refused"_s,
                            u"503"_s, u"Service Unavailable"_s, u"Error loading"_s};

inline QString labelText(QWidget *root, const QString &key)
{
    auto *label = root->findChild<QLabel *>(key);
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

// The texts shown by the failure view and the notice line, with the raw words among them.
inline QStringList rawTextsShown(QWidget *root)
{
    QStringList found;
    for (const QString &key : {u"my-chart-load-failed-title"_s, u"my-chart-load-failed-reason"_s,
                               u"my-chart-load-failed-hint"_s, u"my-chart-load-notice-text"_s}) {
        const QString text = labelText(root, key);
        for (const QString &raw : kRawTexts) {
            if (text.contains(raw, Qt::CaseInsensitive))
                found.append(key + u": "_s + text);
        }
    }
    return found;
}

} // namespace vantorel::test
