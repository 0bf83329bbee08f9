#pragma once

#include <functional>

#include <QStringList>
#include <QWidget>

#include "panels/evidence/confirmation/market_confirmation_state.h"

class QButtonGroup;
class QComboBox;
class QDialog;

namespace vantorel {

// The "Filter and sort" sheet's fields over its working copy: status chips, symbol, minimum
// confirmations and sort. Nothing reaches the panel before Apply.
class ConfirmationSheetBody final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationSheetBody)
public:
    ConfirmationSheetBody(const PendingConfirmationFilter &start, const QStringList &listedSymbols,
                          QWidget *parent = nullptr);
    const PendingConfirmationFilter &pending() const { return m_pending; }
    // "Clear filters": status and symbol All (the symbol counts as chosen), minimum 3, sort Symbol.
    void clear();

private:
    void show(const PendingConfirmationFilter &pending);

    PendingConfirmationFilter m_pending;
    QButtonGroup *m_statuses;
    QComboBox *m_symbol;
    QComboBox *m_minimum;
    QComboBox *m_sort;
};

// The sheet; apply runs with the working copy only when the sheet is accepted.
QDialog *buildConfirmationFilterSheet(const PendingConfirmationFilter &start, const QStringList &listedSymbols,
                                      std::function<void(const PendingConfirmationFilter &)> apply);

} // namespace vantorel
