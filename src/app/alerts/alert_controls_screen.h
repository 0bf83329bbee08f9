#pragma once

#include <QHash>
#include <QWidget>

class QCheckBox;
class QStackedLayout;

namespace vantorel {

class AlertControlsController;
class SubmitButton;
struct AppServices;

// "Alert Controls": the tenant's sound switch, six MACD and four Price / OI event switches and
// Save. It checks no role; the backend accepts or refuses the writes.
class AlertControlsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertControlsScreen)
public:
    explicit AlertControlsScreen(AppServices &services, QWidget *parent = nullptr);
    ~AlertControlsScreen() override;

    AlertControlsController &controller() const { return *m_controller; }
    QCheckBox *switchOf(const QString &key) const { return m_switches.value(key); }
    SubmitButton *saveButton() const { return m_save; }

private:
    void render();
    QWidget *buildList();

    AlertControlsController *m_controller = nullptr;
    QStackedLayout *m_stack = nullptr;
    QHash<QString, QCheckBox *> m_switches;
    SubmitButton *m_save = nullptr;
};

} // namespace vantorel
