/*
 * Builds the reading guide as a fixed-width scrolling column inside a modal dialog, and opens it
 * through the navigator. The column mixes plain paragraphs and headings with one row per lifecycle
 * code and per status code; picture, colour, label and help are looked up from the code, so a new
 * code in those lists gets its row by itself. Texts and colours are read while building, so each
 * opening takes the current language and tone.
 */
#include "panels/trends/tracker/trend_tracker_guide.h"

#include <QCoroTask>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"
#include "foundation/widgets/modal_dialog.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/trend_code_icons.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kWidth = 460;
constexpr int kIcon = 18;

// Plain text format shows any markup characters in a text as they are, instead of having Qt guess
// the format.
QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("guideParagraph", true);
    return label;
}

// Starts from paragraph(), so a heading carries the guideParagraph property as well; a search by
// that property finds both.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = paragraph(text, parent);
    label->setProperty("role", u"title"_s);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget *guideRow(const QIcon &icon, const QString &label, const QString &help, const QString &kind, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setProperty("guideRow", kind);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 6);
    line->setSpacing(8);
    auto *picture = new QLabel(row);
    picture->setPixmap(icon.pixmap(kIcon, kIcon));
    picture->setFixedSize(kIcon, kIcon);
    line->addWidget(picture, 0, Qt::AlignTop);
    auto *text = new QLabel(row);
    text->setTextFormat(Qt::RichText); // escaped pieces only
    text->setWordWrap(true);
    // Both texts are escaped before they are joined, so an ampersand in them shows as typed and
    // only the bold tags here act as markup.
    text->setText(u"<b>"_s + label.toHtmlEscaped() + u":</b> "_s + help.toHtmlEscaped());
    QFont small = text->font();
    small.setPointSizeF(small.pointSizeF() * 0.92);
    text->setFont(small);
    line->addWidget(text, 1);
    return row;
}
} // namespace

QDialog *buildTrendTrackerGuide(QWidget *parent)
{
    const AppLocalizations &l = AppLocalizations::current();
    const TrendTone tone = trendTone();
    auto *scroll = new QScrollArea();
    scroll->setObjectName(u"trend-tracker-guide-body"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    content->setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The column's own spacing is 0, so each gap is stated here or at the call. A guide row brings
    // 6 below it, and the 6 added after the last one makes 12 before the next text.
    const auto add = [column](QWidget *widget, int below) {
        column->addWidget(widget);
        column->addSpacing(below);
    };
    add(paragraph(trendText::guideStart(), content), 10);
    add(heading(trendText::guideLifecycleHeading(), content), 6);
    for (const QString &code : trendLifecycleCodes()) {
        const QColor color = trendLifecycleColor(code, tone);
        QWidget *row = guideRow(trendCodeIcon(trendLifecycleIcon(code), color), trendLifecycleLabel(code, l),
                                trendLifecycleHelp(code, l), u"lifecycle"_s, content);
        row->setObjectName(u"trend-tracker-guide-lifecycle:"_s + code);
        column->addWidget(row);
    }
    column->addSpacing(6);
    for (const QString &text : {trendText::guideReadingRow(), trendText::guideAgainstMacro(), trendText::guideChanges(),
                                trendText::guideLine(), trendText::guideMacro()})
        add(paragraph(text, content), 10);
    add(heading(trendText::guideStatusHeading(), content), 6);
    for (const QString &code : trendStatusCodes()) {
        const QColor color = trendStatusColor(code, tone);
        column->addWidget(guideRow(trendCodeIcon(trendStatusIcon(code), color), trendStatusLabel(code, l),
                                   trendStatusHelp(code, l), u"status"_s, content));
    }
    column->addSpacing(6);
    add(paragraph(trendText::guideEnd(), content), 10);
    column->addStretch(1);
    scroll->setWidget(content);
    // The extra 16 leaves room for the vertical scroll bar beside the 460 wide content, 476 in
    // all; the horizontal scroll bar is off, so a narrower area would cut the text.
    scroll->setMinimumWidth(kWidth + 16);
    scroll->setMinimumHeight(360);
    QDialog *dialog = buildModalDialog({.key = u"trend-tracker-guide-dialog"_s,
                                        .title = trendText::guideTitle(),
                                        .body = scroll,
                                        .mainAction = trendText::close(),
                                        .dismissAction = QString()},
                                       parent);
    return dialog;
}

void openTrendTrackerGuide()
{
    // Without a navigator nothing is built, so no dialog is left without an owner. The returned
    // task is not awaited: the function does not wait for the dialog to close, and the int result
    // is ignored.
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    QCoro::Task<int> shown = navigator->showDialog(buildTrendTrackerGuide());
}

} // namespace vantorel
