#pragma once

#include <memory>

#include <QDialog>

#include "foundation/net/api_client.h"
#include "panels/trends/tracker/dialog_request_cache.h"

class QVBoxLayout;

namespace vantorel {

class SessionStore;

// One coin's genuine lifecycle changes over 24 hours, 7 days or 30 days. Each window is asked
// for once while the dialog is open; Refresh asks a failed one again.
class LifecycleTimelineDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LifecycleTimelineDialog)
public:
    using Fetch = DialogRequestCache<int>::Fetch;
    static constexpr int kWideWidth = 600;

    LifecycleTimelineDialog(QString symbol, Fetch fetch, QWidget *parent = nullptr);
    ~LifecycleTimelineDialog() override;

    int windowHours() const { return m_windowHours; }
    void chooseWindow(int hours);
    // The event cards show as wide rows.
    bool showsWideRows() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    QString m_symbol;
    int m_windowHours = 168;
    std::unique_ptr<DialogRequestCache<int>> m_cache;
    QWidget *m_segments = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QWidget *m_result = nullptr;
    bool m_wide = true;
};

// With a token in the session, shows the timeline of the coin; otherwise does nothing.
LifecycleTimelineDialog *openLifecycleTimeline(const SessionStore &session, const QString &symbol,
                                               const ApiClient &api = ApiClient());

} // namespace vantorel
