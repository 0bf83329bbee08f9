/*
 * Holds the current builder and summary and signals their replacement; the new value is stored
 * before the signal, so a directly connected slot already reads it.
 */
#include "dashboard/panel_kit/controls_sheet_values.h"

namespace vantorel {

ControlsSheetValues::ControlsSheetValues(ControlsContentBuilder content, const QString &summary, QObject *parent)
    : QObject(parent)
    , m_content(std::move(content))
    , m_summary(summary)
{
}

void ControlsSheetValues::setContent(ControlsContentBuilder content)
{
    m_content = std::move(content);
    Q_EMIT contentChanged();
}

void ControlsSheetValues::setSummary(const QString &summary)
{
    // An equal summary raises no signal.
    if (summary == m_summary)
        return;
    m_summary = summary;
    Q_EMIT summaryChanged();
}

} // namespace vantorel
