#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "foundation/settings/app_language.h"

class QHBoxLayout;

namespace vantorel {

class DivergenceSwitch;
class ExchangeHelpLink;

// The elements after a panel's readout, in a row: the staff's "Div" switch, then the "Fix
// connection" link; each only while it applies.
class PanelHeaderExtras final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelHeaderExtras)
public:
    PanelHeaderExtras(const QString &panelId, std::function<void()> toggleDivergences, QWidget *parent = nullptr);

    void present(bool divergencesOn, bool helpLink, AppLanguage language, double fontSize);

private:
    QString m_panelId;
    QHBoxLayout *m_row = nullptr;
    DivergenceSwitch *m_switch = nullptr;
    ExchangeHelpLink *m_link = nullptr;
};

} // namespace vantorel
