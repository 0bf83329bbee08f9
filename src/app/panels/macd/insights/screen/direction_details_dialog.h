#pragma once

#include <QColor>
#include <QDialog>
#include <QList>

#include "panels/macd/insights/screen/macd_signal_summary.h"

namespace vantorel {

// "Direction details": the role holders with their directions and last changes, then the
// agreement and the propagation, as they stood in the build that opened it.
class DirectionDetailsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectionDetailsDialog)
public:
    DirectionDetailsDialog(QList<MacdRoleEntry> roles, MacdProfileAgreement agreement,
                           MacdPropagationStatus propagation, QColor agreementColour, QWidget *parent = nullptr);

    const QList<MacdRoleEntry> &roles() const { return m_roles; }

private:
    QList<MacdRoleEntry> m_roles;
};

// Opens the dialog over the panel through the navigator, or as a plain window without one.
DirectionDetailsDialog *openDirectionDetails(const MacdSignalSummary &summary, QWidget *parent);

} // namespace vantorel
