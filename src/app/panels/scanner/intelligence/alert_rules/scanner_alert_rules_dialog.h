#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "panels/scanner/intelligence/alert_rules/scanner_alert_rule_model.h"

class QComboBox;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace vantorel {

class ScannerIntelligenceState;

// The menu entry "alerts": loads the user's rules and, while the panel (parent) is still there,
// shows them in the "scanner-alert-rules" dialog with Add rule and Close. Signed out, nothing
// happens. A failure is logged and told in the message bar; the list then stays as it was.
void openScannerAlertRules(ScannerIntelligenceState &state, QWidget *parent);

// The "scanner-alert-rule-add" dialog over the coins of the panel's last answer: true once a rule
// was saved; false when cancelled or when there is no coin to offer (nothing is shown then).
// A failed save keeps the dialog open with its choices.
QCoro::Task<bool> addAlertRuleDialog(ScannerIntelligenceState &state, QString token);

// The rows of the rules dialog: one per rule in list order, or "No alert rules yet.".
class AlertRuleList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertRuleList)
public:
    explicit AlertRuleList(QWidget *parent = nullptr);

    void setRules(const QList<QJsonObject> &rules);
    const QList<QJsonObject> &rules() const { return m_rules; }

Q_SIGNALS:
    void deleteRequested(qint64 id);

private:
    QVBoxLayout *m_rows = nullptr;
    QList<QJsonObject> m_rules;
};

// The body of the add dialog; it keeps its own choices until the dialog closes.
class AlertRuleForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertRuleForm)
public:
    AlertRuleForm(AlertRuleChoice start, const QStringList &symbols, const QStringList &timeframes,
                  QWidget *parent = nullptr);

    const AlertRuleChoice &choice() const { return m_choice; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *field(const QString &key, const QString &label, const QList<AlertRuleOption> &options);
    QSlider *slider(const QString &key, const QString &label, int steps, QLabel *&line);
    void show();

    AlertRuleChoice m_choice;
    QComboBox *m_symbol = nullptr;
    QComboBox *m_timeframe = nullptr;
    QComboBox *m_condition = nullptr;
    QComboBox *m_direction = nullptr;
    QLabel *m_confidenceLine = nullptr;
    QSlider *m_confidence = nullptr;
    QLabel *m_cooldownLine = nullptr;
    QSlider *m_cooldown = nullptr;
    bool m_focused = false;
};

} // namespace vantorel
