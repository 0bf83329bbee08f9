/*
 * Runs a widget builder and, when it throws or returns null, passes the failure to one
 * process-wide handler and returns a tinted panel in the widget's place. The handler sits in a
 * function-local static that setting, installing and reporting share; the logging hook wraps
 * whatever handler it finds there. The panel cuts the error text to a fixed number of lines
 * whenever its label is resized.
 */
#include "foundation/widgets/app_error_view.h"

#include <utility>

#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include "foundation/net/api_error.h"
#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Wraps the text to the label's width and keeps at most the allowed number of lines.
class ElidedTextLabel final : public QLabel
{
public:
    ElidedTextLabel(QString text, int maxLines, QWidget *parent)
        : QLabel(parent)
        , m_full(std::move(text))
        , m_maxLines(maxLines)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setText(m_full);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_full and not from the shown text, so a label that grows wider gets its lost
        // words back.
        const QString shown = elideToLines(m_full, font(), qMax(width(), 1), m_maxLines);
        // Setting a text asks for a new layout, which can resize the label again; the comparison
        // ends that cycle once the cut is stable.
        if (shown != text())
            setText(shown);
    }

private:
    QString m_full;
    int m_maxLines;
};
} // namespace

QString elideToLines(const QString &text, const QFont &font, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QString out;
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Setting the width lays the line out, so it has to come before textStart() and
        // textLength() are read.
        line.setLineWidth(width);
        ++lines;
        const QString piece = text.mid(line.textStart(), line.textLength());
        if (lines == maxLines && line.textStart() + line.textLength() < text.size()) {
            out += metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        out += piece;
    }
    layout.endLayout();
    return out;
}

AppErrorView::AppErrorView(const QString &errorText, QWidget *parent)
    : QFrame(parent)
    , m_errorText(errorText)
{
    setObjectName(u"app_error_view"_s);
    // Selecting by object name keeps the tint on this frame; a bare declaration would reach the
    // child widgets too.
    setStyleSheet(u"#app_error_view { background-color: rgba(239, 68, 68, 0.08); }"_s);

    auto *content = new QWidget();
    content->setStyleSheet(u"background: transparent;"_s);
    auto *column = new QVBoxLayout(content);
    // Centred down the page only: across, the texts take the full width and centre their lines.
    column->setAlignment(Qt::AlignVCenter);
    auto *icon = new QLabel(content);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setAlignment(Qt::AlignHCenter);
    auto *title = new QLabel(u"This section could not be displayed."_s, content);
    title->setObjectName(u"app_error_title"_s);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    auto *details = new ElidedTextLabel(errorText, kMaxErrorLines, content);
    details->setObjectName(u"app_error_text"_s);
    QFont small = details->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    details->setFont(small);
    column->addWidget(icon);
    column->addWidget(title);
    column->addWidget(details);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"app-error-details-scroll"_s);
    // The content follows the viewport's width, which is what makes the labels wrap and cut again
    // on a resize.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    // The scroll area takes ownership here; until then the content has no parent.
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(scroll);
}

namespace {
WidgetErrorHandler &errorHandler()
{
    static WidgetErrorHandler handler;
    return handler;
}
} // namespace

WidgetErrorHandler setWidgetErrorHandler(WidgetErrorHandler handler)
{
    // Replacing the handler after the hook is in also drops the log line unless the caller chains
    // the returned handler, because the hook is installed only once.
    return std::exchange(errorHandler(), std::move(handler));
}

void installWidgetErrorHook()
{
    static bool installed = false;
    // The flag is set on the first call; without it each call would wrap the hook once more and
    // log every failure several times.
    if (std::exchange(installed, true))
        return;
    // Captured by value: looking up errorHandler() when the hook runs would make it call itself.
    WidgetErrorHandler previous = errorHandler();
    errorHandler() = [previous = std::move(previous)](const QString &library, const QString &error) {
        if (previous)
            previous(library, error);
        debugLog(u"Widget error in "_s + library + u": "_s + error);
    };
}

void reportWidgetError(const QString &library, const QString &error)
{
    installWidgetErrorHook();
    // An empty handler can be set after the hook, and calling an empty std::function throws.
    if (errorHandler())
        errorHandler()(library, error);
}

QWidget *buildOrErrorView(const QString &library, const WidgetBuilder &build, QWidget *parent)
{
    QString errorText;
    try {
        QWidget *built = build();
        if (built && parent)
            built->setParent(parent);
        if (built)
            return built;
        errorText = u"The view could not be built."_s;
    } catch (const std::exception &error) {
        errorText = failureText(error);
    } catch (...) {
        errorText = u"Unknown error"_s;
    }
    // Null results and exceptions both end here. Being outside the try block, an exception thrown
    // by the handler itself goes on to the caller.
    reportWidgetError(library, errorText);
    return new AppErrorView(errorText, parent);
}

} // namespace vantorel
