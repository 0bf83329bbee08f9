/*
 * Stacks a header over a scroll area in a dialog and keeps it pinned to the bottom edge of its
 * parent's window. The constructor builds the frame once; later signals from the values object run
 * rebuildContent or showSummary, which read the current builder or text back from it. The built
 * widget becomes m_content, whose height goes through fittedHeight into the geometry set by place.
 * One event filter serves both the summary label, for its elision, and the parent's window, for
 * placement. Colours and fonts come from the applied theme in restyle and paintEvent.
 */
#include "dashboard/panel_kit/controls_sheet.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/content_swap.h"
#include "dashboard/panel_kit/controls_sheet_scope.h"
#include "dashboard/panel_kit/controls_sheet_values.h"
#include "dashboard/panel_kit/dashboard_section_frame.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kHeaderIconSize = 20;
constexpr int kPad = 16;
} // namespace

ControlsSheet::ControlsSheet(const QString &title, ControlsSheetValues *values, QWidget *parent)
    : QDialog(parent)
    , m_values(values)
    , m_icon(new QLabel(this))
    , m_title(new QLabel(title, this))
    , m_summary(new QLabel(this))
    , m_close(new QToolButton(this))
    , m_header(new QWidget(this))
    , m_divider(new QFrame(this))
    , m_scroll(new QScrollArea(this))
    , m_host(new QWidget())
    , m_hostLayout(new QVBoxLayout(m_host))
{
    setObjectName(u"widget-controls-sheet"_s);
    setWindowTitle(title);

    m_icon->setFixedSize(kHeaderIconSize, kHeaderIconSize);
    m_title->setTextFormat(Qt::PlainText);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setObjectName(u"widget-controls-sheet-summary"_s);
    // With an ignored width hint a long summary cannot widen the header, and setting the elided
    // text does not change the label's width in turn.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_summary->installEventFilter(this);
    const QString close = AppLocalizations::current().pick(u"Close", u"Tutup", u"关闭", u"關閉");
    m_close->setObjectName(u"widget-controls-sheet-close"_s);
    m_close->setToolTip(close);
    m_close->setAccessibleName(close);
    m_close->setAutoRaise(true);
    m_close->setIconSize(QSize(kHeaderIconSize, kHeaderIconSize));
    m_close->setFocusPolicy(Qt::TabFocus);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);

    auto *texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_summary);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(kPad, 12, 8, 12);
    header->setSpacing(8);
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    header->addLayout(texts, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);

    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);

    // Quick picks inside know they stand in the sheet and stay out of it.
    markControlsSheetScope(m_host);
    m_hostLayout->setContentsMargins(kPad, 12, kPad, kPad);
    // The scroll area takes ownership of the host, which was created without a parent; the host's
    // layout has to exist by this call.
    m_scroll->setWidget(m_host);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // setWidget switches the host's background fill on, so this must come after it for the colour
    // from paintEvent to show through.
    m_host->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    // The sheet sets its own height from the content, within the window's share.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_divider);
    // Only the scroll area stretches, so when the height is capped the controls scroll and the
    // header stays in view.
    layout->addWidget(m_scroll, 1);

    // Without values the sheet shows just its title. The close on destruction goes through a zero
    // timer, so reject runs from the event loop and not inside the destructor of the values.
    if (values) {
        connect(values, &ControlsSheetValues::contentChanged, this, [this] { rebuildContent(); });
        connect(values, &ControlsSheetValues::summaryChanged, this, [this] { showSummary(); });
        // The panel is gone: nothing is left to control.
        connect(values, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &QDialog::reject); });
    }
    // The fonts are set first, because showSummary measures the text with them.
    restyle();
    showSummary();
    rebuildContent();
}

QString ControlsSheet::summaryText() const
{
    return m_summaryText;
}

void ControlsSheet::showSummary()
{
    // m_values turns null by itself when the values are destroyed; the summary is then empty and
    // its label hidden.
    m_summaryText = m_values ? m_values->summary() : QString();
    m_summary->setToolTip(m_summaryText);
    m_summary->setVisible(!m_summaryText.isEmpty());
    elideSummary();
}

void ControlsSheet::elideSummary()
{
    // One line: what does not fit ends in an ellipsis, the whole text is the tooltip.
    m_summary->setText(m_summary->fontMetrics().elidedText(m_summaryText, Qt::ElideRight, m_summary->width()));
}

void ControlsSheet::setPanelStyleSheet(const QString &sheet)
{
    // Set on the host and not on the content, so the style outlives each content swap and leaves
    // the header alone.
    m_host->setStyleSheet(sheet);
}

void ControlsSheet::rebuildContent()
{
    // A missing values object, an empty builder or a builder that returns null all end in a null
    // widget, and the swap then only removes the old controls.
    QWidget *next = m_values && m_values->content() ? m_values->content()() : nullptr;
    if (next)
        next->setParent(m_host);
    swapContent(m_hostLayout, m_content, next);
    // New controls may need another height. A hidden sheet can wait, since showEvent places it.
    if (isVisible())
        place();
}

int ControlsSheet::fittedHeight(int windowHeight) const
{
    // The content is measured at the width the sheet will get from place, which can differ from
    // its present width.
    const int width = m_window ? m_window->width() : this->width();
    const QMargins margins = m_hostLayout->contentsMargins();
    int content = margins.top() + margins.bottom();
    if (m_content) {
        const int inner = width - margins.left() - margins.right();
        content += m_content->hasHeightForWidth() ? m_content->heightForWidth(inner) : m_content->sizeHint().height();
    }
    // The 1 is the divider. With a header of 50 and controls of 300 the total is 4 + 50 + 1 + 28 +
    // 300 = 383; over a window 400 high the cap of 340 wins.
    const int total = layout()->contentsMargins().top() + m_header->sizeHint().height() + 1 + content;
    return qMin(total, int(windowHeight * kMaximumHeightShare));
}

void ControlsSheet::place()
{
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window)
        return;
    // The filter moves along when the parent stands in another window, so the sheet follows just
    // the window it covers. m_window must be set before fittedHeight, which reads its width.
    if (window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        m_window->installEventFilter(this);
    }
    const int height = fittedHeight(window->height());
    const QPoint origin = window->mapToGlobal(QPoint(0, window->height() - height));
    setGeometry(QRect(origin, QSize(window->width(), height)));
}

// Setting window flags can reparent the dialog and send ParentChange again; the test for the
// frameless flag stops that after one round.
bool ControlsSheet::event(QEvent *event)
{
    // The navigator parents a sheet as a plain dialog; a sheet draws its own edge.
    if (event->type() == QEvent::ParentChange && isWindow() && !(windowFlags() & Qt::FramelessWindowHint))
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (event->type() == QEvent::PaletteChange)
        restyle();
    return QDialog::event(event);
}

bool ControlsSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_summary && event->type() == QEvent::Resize)
        elideSummary();
    // The filter stays installed while the sheet is hidden, hence the visibility test. The event
    // is passed on, as the window needs it too.
    if (watched == m_window && isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QDialog::eventFilter(watched, event);
}

void ControlsSheet::showEvent(QShowEvent *event)
{
    // Placing comes first: QDialog moves a dialog to a position of its own choice on show unless
    // one has been set.
    place();
    QDialog::showEvent(event);
}

void ControlsSheet::restyle()
{
    const ThemeTokens &theme = appliedTheme();
    // The icon colours are fixed when the pixmap is made, so a theme change needs new ones.
    m_icon->setPixmap(glyphIcon(Glyph::Tune, theme.onSurface).pixmap(QSize(kHeaderIconSize, kHeaderIconSize),
                                                                     devicePixelRatioF()));
    m_close->setIcon(glyphIcon(Glyph::Close, theme.onSurfaceVariant));
    m_title->setFont(panelFont(font(), appTextStyle(PanelTextRole::MediumTitle)));
    m_summary->setFont(panelFont(font(), appTextStyle(PanelTextRole::SmallBody)));
    elideSummary();
    QPalette muted = m_summary->palette();
    muted.setColor(QPalette::WindowText, theme.onSurfaceVariant);
    m_summary->setPalette(muted);
    QPalette line = m_divider->palette();
    line.setColor(QPalette::Window, theme.outlineVariant);
    m_divider->setPalette(line);
    update();
}

void ControlsSheet::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.fillRect(rect(), theme.surfaceContainerLow);
    // The layout's top margin of 4 keeps the header off this edge line.
    painter.fillRect(QRect(0, 0, width(), 1), theme.outlineVariant);
}

} // namespace vantorel
