/*
 * Fills a widget with a placeholder page: a titled frame holding a badge and a note, both in the
 * language that pickText() chooses. The caller may pass the widget to fill or null to get a new
 * one, which has no parent and is the caller's to place or delete.
 */
#include "foundation/widgets/coming_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "foundation/settings/app_language.h"
#include "foundation/widgets/screen_frame.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QWidget *comingScreen(const QString &title, const QString &key, QWidget *screen)
{
    if (!screen)
        screen = new QWidget();
    screen->setObjectName(key);
    auto *frame = new ScreenFrame(screen);
    frame->setTitle(title);
    auto *badge = new QLabel(pickText(u"Coming soon", u"Akan datang", u"即将推出", u"即將推出"), frame);
    badge->setObjectName(u"coming-screen-badge"_s);
    // Style sheets can select on this dynamic property; changed after the label was polished, it
    // would need a repolish to show.
    badge->setProperty("role", u"title"_s);
    auto *note = new QLabel(pickText(u"This page is being built and will appear here in a later version.",
                                     u"Halaman ini sedang dibina dan akan dipaparkan di sini dalam versi akan datang.",
                                     u"此页面正在构建中，将在后续版本中显示在这里。",
                                     u"此頁面正在建置中，將在後續版本中顯示於此。"),
                            frame);
    note->setObjectName(u"coming-screen-note"_s);
    note->setProperty("role", u"muted"_s);
    // Unwrapped, the long sentence would set the page's minimum width.
    note->setWordWrap(true);
    frame->body()->addWidget(badge);
    frame->body()->addWidget(note);
    return screen;
}

} // namespace vantorel
