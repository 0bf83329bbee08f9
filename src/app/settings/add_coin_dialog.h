#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QStringList>

#include "settings/add_coin_controller.h"

class QComboBox;
class QCompleter;
class QLineEdit;
class QStackedWidget;
class QStringListModel;

namespace vantorel {

// The Add Coin dialog, in the catalogue form (a dropdown of the offered coins) or the custom
// form (a typed symbol with suggestions). Its work is the controller's; the dialog only shows
// it, so closing the dialog does not stop an add under way.
class AddCoinDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddCoinDialog)
public:
    static constexpr int kSuggestionsMaxHeight = 200;

    // The custom form.
    AddCoinDialog(AddCoinController &controller, QWidget *parent = nullptr);
    // The catalogue form, over the loaded catalogue.
    AddCoinDialog(AddCoinController &controller, AddCoinController::Catalogue catalogue, QWidget *parent = nullptr);
    ~AddCoinDialog() override;

    bool isBusy() const { return m_busy; }
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &text);

    // Save of either form.
    QCoro::Task<> save();

private:
    void buildFrame(QWidget *field, bool canSave);
    void setBusy(bool busy);
    QCoro::Task<> refreshSuggestions(QString text);

    AddCoinController &m_controller;
    bool m_custom = true;
    bool m_busy = false;
    QString m_symbol;
    QStringList m_results;
    QLineEdit *m_field = nullptr;
    QComboBox *m_dropdown = nullptr;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_suggestions = nullptr;
    QStackedWidget *m_saveSlot = nullptr;
};

} // namespace vantorel
