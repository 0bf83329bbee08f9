#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;

namespace vantorel {

class BusyIndicator;
class ServerRegistry;

// The backend region picker: "Automatic" or one region, each with its measured latency. The
// compact form sits on the sign-in screen (no token); the full form is the settings hub's
// "Region" row (with the session's token). It shows nothing unless the build offers a choice.
class ServerRegionSelector final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerRegionSelector)
public:
    ServerRegionSelector(ServerRegistry &registry, bool compact, std::optional<QString> sessionToken = std::nullopt,
                         QWidget *parent = nullptr);

    QComboBox *dropdown() const { return m_dropdown; }
    // Rebuilds from the registry (also on every registry change and language change).
    void rebuild();
    // A choice from the dropdown: runs the selection and reports its outcome.
    QCoro::Task<> choose(QString code);

private:
    ServerRegistry &m_registry;
    const bool m_compact;
    const std::optional<QString> m_token;
    QWidget *m_row = nullptr;
    QLabel *m_globe = nullptr;
    QLabel *m_title = nullptr;
    BusyIndicator *m_busy = nullptr;
    QComboBox *m_dropdown = nullptr;
};

} // namespace vantorel
