/*
 * Builds the panel shown in place of the chart when a load fails. The constructor creates all the
 * widgets once, and showFailure() and showLoading() then only change texts and switch widgets on
 * or off, so the panel can pass between the two states any number of times. Both end in restyle(),
 * which takes the colours from the theme applied at that moment. The retry action is fixed at
 * construction.
 */
#include "chart/chart_load_failure_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/chart_load_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace {
// The key becomes the object name, which style sheet selectors can match, so renaming one means
// renaming it in restyle() as well.
QLabel *wrappedLabel(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Symbols and reasons may come from outside.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

ChartLoadFailureView::ChartLoadFailureView(std::function<void()> retry, QWidget *parent) : QFrame(parent)
{
    setObjectName(u"my-chart-load-failed"_s);
    // Takes the keyboard from Retry while a load runs (see showLoading).
    setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(8);
    // This stretch and the equal one at the end share the spare height, which keeps the block
    // centred vertically.
    layout->addStretch(1);
    m_title = wrappedLabel(u"my-chart-load-failed-title"_s, this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);
    m_reason = wrappedLabel(u"my-chart-load-failed-reason"_s, this);
    layout->addWidget(m_reason);
    m_hint = wrappedLabel(u"my-chart-load-failed-hint"_s, this);
    layout->addWidget(m_hint);
    m_spinner = new BusyIndicator(22, 3, this);
    m_spinner->setObjectName(u"my-chart-load-failed-loading"_s);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_retry = new QPushButton(this);
    m_retry->setObjectName(u"my-chart-retry"_s);
    m_retry->setFocusPolicy(Qt::StrongFocus);
    // The function is moved into the connection and lives as long as the button does. An empty one
    // is allowed and makes the click do nothing.
    connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Shows again each widget that showLoading() hides, so the two methods must stay in step when a
// widget is added.
void ChartLoadFailureView::showFailure(const QString &choice, const QString &reason)
{
    m_title->setText(chartLoadText::couldNotLoad(choice));
    m_reason->setText(reason);
    m_reason->show();
    m_hint->setText(chartLoadText::triesAgain());
    m_hint->show();
    m_spinner->hide();
    m_retry->setText(chartLoadText::retry());
    m_retry->show();
    restyle();
}

void ChartLoadFailureView::showLoading(const QString &choice)
{
    // Keyboard focus on Retry moves to the panel, not to the page's first control.
    if (m_retry->hasFocus())
        setFocus();
    m_title->setText(chartLoadText::loading(choice));
    m_reason->hide();
    m_hint->hide();
    m_spinner->show();
    m_retry->hide();
    restyle();
}

void ChartLoadFailureView::restyle()
{
    const ThemeTokens &theme = appliedTheme();
    const QString style = u"QFrame#my-chart-load-failed QLabel { color: %1; }"
                          u"QLabel#my-chart-load-failed-title { color: %2; }"_s.arg(theme.onSurfaceVariant.name(),
                                                                                   theme.onSurface.name());
    // Setting a style sheet makes Qt polish the panel and its children again, so an unchanged
    // sheet is not set a second time.
    if (styleSheet() != style)
        setStyleSheet(style);
}

} // namespace vantorel
