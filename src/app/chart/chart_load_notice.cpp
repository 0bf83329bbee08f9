/*
 * Shows a one-line message with a Retry button, hidden until setNotice() is given a text. Each
 * call to setNotice() replaces both the message and the action behind the button, while the click
 * connection is made once and reads the current action when it fires.
 */
#include "chart/chart_load_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "chart/chart_load_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ChartLoadNotice::ChartLoadNotice(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"my-chart-load-notice"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(10);
    m_text = new QLabel(this);
    m_text->setObjectName(u"my-chart-load-notice-text"_s);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    // The text takes all the spare width, so the button stays at the right edge and long messages
    // wrap.
    row->addWidget(m_text, 1);
    m_retry = new QPushButton(this);
    m_retry->setObjectName(u"my-chart-notice-retry"_s);
    m_retry->setProperty("role", u"text"_s);
    m_retry->setFocusPolicy(Qt::StrongFocus);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The call may replace this line's action; run a copy.
        if (const std::function<void()> retry = m_onRetry)
            retry();
    });
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    hide();
}

void ChartLoadNotice::setNotice(const std::optional<QString> &text, std::function<void()> retry)
{
    // Replaced before the text is looked at, so hiding the line with an empty function also lets
    // go of whatever the old action had captured.
    m_onRetry = std::move(retry);
    if (!text) {
        hide();
        return;
    }
    const ThemeTokens &theme = appliedTheme();
    const QString style = u"QFrame#my-chart-load-notice { background-color: %1; border-radius: 8px; }"
                          u"QFrame#my-chart-load-notice QLabel { color: %2; }"_s.arg(theme.errorContainer.name(),
                                                                                   theme.onErrorContainer.name());
    // The colours are read on each shown notice, and the sheet is set only when they differ, which
    // spares Qt a needless polish.
    if (styleSheet() != style)
        setStyleSheet(style);
    m_text->setText(*text);
    m_retry->setText(chartLoadText::retry());
    show();
}

} // namespace vantorel
