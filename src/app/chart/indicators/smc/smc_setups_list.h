#pragma once

#include <QWidget>

#include "foundation/net/api_client.h"

class QVBoxLayout;

namespace vantorel {

class SessionStore;
class SmcSetupsController;

// All coins' setups of the tested rule in a window of 24 hours, 7 or 30 days, long and short
// setups on the two sides of a ranked summary.
class SmcSetupsList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmcSetupsList)
public:
    SmcSetupsList(ApiClient api, const SessionStore &session, QWidget *parent = nullptr);
    ~SmcSetupsList() override;

    SmcSetupsController &controller() { return *m_controller; }

private:
    void render();
    QWidget *windowSelector(QWidget *parent);

    std::unique_ptr<SmcSetupsController> m_controller;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace vantorel
