#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QWidget;

namespace vantorel {

// Builds a fresh instance of a panel's full controls.
using ControlsContentBuilder = std::function<QWidget *()>;

// What an open controls sheet shows, kept apart from the panel so that the sheet follows every
// rebuild of the panel's controls while it is open.
class ControlsSheetValues final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ControlsSheetValues)
public:
    ControlsSheetValues(ControlsContentBuilder content, const QString &summary, QObject *parent = nullptr);

    const ControlsContentBuilder &content() const { return m_content; }
    QString summary() const { return m_summary; }
    // Builders cannot be compared: every new one is news.
    void setContent(ControlsContentBuilder content);
    void setSummary(const QString &summary);

Q_SIGNALS:
    void contentChanged();
    void summaryChanged();

private:
    ControlsContentBuilder m_content;
    QString m_summary;
};

} // namespace vantorel
