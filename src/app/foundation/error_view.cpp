/*
 * Builds part of a screen through a callback and, when that throws or returns null, logs the
 * reason and returns a label showing it, so the caller gets a widget either way.
 */
#include "foundation/error_view.h"

#include "foundation/api_error.h"
#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ErrorView::ErrorView(const QString &errorText, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(u"app_error_view"_s);
    setProperty("role", u"error"_s);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setText(errorText);
}

QWidget *buildOrErrorView(const QString &library, const std::function<QWidget *()> &build, QWidget *parent)
{
    QString errorText;
    try {
        QWidget *built = build();
        // Without a parent argument the widget keeps the parent its builder gave it.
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
    debugLog(u"Widget error in "_s + library + u": "_s + errorText);
    return new ErrorView(errorText, parent);
}

} // namespace vantorel
