/*
 * Builds the first window content: a root view whose navigator holds one screen naming the server.
 * The screen shows the server address at once, then checkHealth asks the server in the background
 * and adds the answer or the failure text. main hands the root to its caller without waiting for
 * that answer.
 */
#include "foundation/app_entry.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "foundation/api_base_url.h"
#include "foundation/api_client.h"
#include "foundation/api_error.h"
#include "foundation/navigator.h"
#include "foundation/root_view.h"
#include "foundation/theme_apply.h"
#include "foundation/tls_trust.h"

using namespace Qt::StringLiterals;

namespace vantorel::app {
namespace {
// Stands for the sign-in screen until it exists: names the server and whether it answers.
class PlaceholderScreen final : public QWidget
{
public:
    PlaceholderScreen()
    {
        setObjectName(u"placeholder_screen"_s);
        auto *layout = new QVBoxLayout(this);
        layout->addStretch();
        auto *title = new QLabel(u"Vantorel"_s, this);
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 2.4);
        font.setBold(true);
        title->setFont(font);
        title->setAlignment(Qt::AlignCenter);
        m_status = new QLabel(this);
        m_status->setObjectName(u"placeholder_server_status"_s);
        // The text can come from the server, so it is kept from being read as markup.
        m_status->setTextFormat(Qt::PlainText);
        m_status->setAlignment(Qt::AlignCenter);
        m_status->setProperty("role", u"muted"_s);
        layout->addWidget(title);
        layout->addWidget(m_status);
        layout->addStretch();
        m_status->setText(currentApiBaseUrl());
        // Starts last, since it writes to m_status; the task is not awaited, and the coroutine
        // carries on after the constructor returns.
        checkHealth();
    }

private:
    QCoro::Task<> checkHealth()
    {
        // The screen may be deleted while the request is pending, so no member is touched after
        // the await until this pointer is checked.
        QPointer<PlaceholderScreen> self(this);
        QString text;
        try {
            const QJsonObject answer = co_await ApiClient().fetchObject({.path = u"/health"_s});
            text = answer.value(u"status"_s).toString();
        } catch (const std::exception &error) {
            text = failureText(error);
        }
        if (!self)
            co_return;
        m_status->setText(currentApiBaseUrl() + u" · "_s + text);
    }

    QLabel *m_status = nullptr;
};
} // namespace

std::unique_ptr<QWidget> main()
{
    appSslConfiguration();
    applyTheme(ThemeMode::Dark);
    auto root = std::make_unique<RootView>();
    root->navigator()->push(new PlaceholderScreen());
    return root;
}

} // namespace vantorel::app
