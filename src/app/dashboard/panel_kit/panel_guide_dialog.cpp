/*
 * Lays a panel guide out as a column of labels, puts it in a scroll area and shows it in a dialog.
 * showPanelGuide drives the path: it builds the dialog, which builds the body, and then waits
 * until the navigator reports it closed. Empty sections of the guide are left out, and the view
 * the user is on moves to a highlighted box at the top. Texts are picked in the current language
 * while building, so an open dialog keeps the language it was built in.
 */
#include "dashboard/panel_kit/panel_guide_dialog.h"

#include <algorithm>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/modal_dialog.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kBodyWidth = 560;

QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return pickText(en, ms, zh, zhHant);
}

QString rgba(QColor color, qreal alpha)
{
    // The colour came in by value, so the caller's theme colour keeps its own alpha.
    color.setAlphaF(float(alpha));
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

QLabel *textLabel(const QString &text, int pointDelta, int weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Guide text is shown literally; automatic detection could take angle brackets in it for
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() + pointDelta);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

// A titled paragraph: the title and ": " in bold, then the text.
QLabel *itemLabel(const QString &title, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    // Only the bold tags added here may act as markup, so both strings are escaped: "a < b" goes
    // in as "a &lt; b" and is shown as written.
    label->setText(u"<b>"_s + title.toHtmlEscaped() + u": </b>"_s + text.toHtmlEscaped());
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    return label;
}

// Stacks widgets in the body with explicit gaps. It holds bare pointers and owns nothing: the
// layout belongs to the body, so the column can go out of scope while the widgets live on.
class GuideColumn
{
public:
    explicit GuideColumn(QWidget *body)
        : m_body(body)
        , m_layout(new QVBoxLayout(body))
    {
        m_layout->setContentsMargins(0, 0, 8, 0);
        // With no spacing of its own, the layout shows just the gaps passed to add and space.
        m_layout->setSpacing(0);
    }

    void add(QWidget *widget, int spaceBelow)
    {
        m_layout->addWidget(widget);
        m_layout->addSpacing(spaceBelow);
    }
    void space(int height) { m_layout->addSpacing(height); }
    void header(const QString &key, const QString &text)
    {
        // Adds to the gap left by the previous widget: after an item with 6 below it, the heading
        // stands 20 pixels lower.
        space(14);
        QLabel *label = textLabel(text, 0, 600, m_body);
        label->setObjectName(key);
        add(label, 6);
    }
    void item(const QString &title, const QString &text) { add(itemLabel(title, text, m_body), 6); }
    QWidget *body() const { return m_body; }
    // The stretch takes up spare height, so a short guide stays at the top instead of spreading
    // out. Call it after the last widget.
    void finish() { m_layout->addStretch(1); }

private:
    QWidget *m_body;
    QVBoxLayout *m_layout;
};

QFrame *currentTabBox(const GuideNote &note, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    auto *box = new QFrame(parent);
    box->setObjectName(u"widget-guide-current-tab"_s);
    // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule would
    // draw the border around both labels inside as well. The object name above has to match it.
    box->setStyleSheet(u"QFrame#widget-guide-current-tab { background-color: %1; border: 1px solid %2; border-radius: 8px; }"_s
                           .arg(rgba(theme.primaryContainer, 0.35), rgba(theme.primary, 0.5)));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(textLabel(pick(u"This tab: ", u"Tab ini: ", u"当前标签：", u"目前標籤：") + note.title, 0, 600, box));
    layout->addWidget(textLabel(note.text, 0, 400, box));
    return box;
}
} // namespace

namespace guideText {
QString howToRead()
{
    return pick(u"How to read", u"Cara membaca", u"如何解读", u"如何解讀");
}

QString dialogTitle(const QString &panelTitle)
{
    // The English and Malay texts end in a space before the title; the Chinese ones join it
    // directly.
    return pick(u"How to read ", u"Cara membaca ", u"如何解读", u"如何解讀") + panelTitle;
}
} // namespace guideText

// Builds the sections in reading order and returns a widget without a parent, which the caller has
// to take over. The guide is needed only during the call, since the labels hold their own text.
QWidget *buildPanelGuideBody(const PanelGuide &guide, const std::optional<QString> &currentTab)
{
    auto *body = new QWidget();
    body->setObjectName(u"widget-guide-body"_s);
    GuideColumn column(body);
    // Null when no tab is given or the guide has no note for it. Then there is no box, and all the
    // tabs are listed under "Tabs" instead of "Other tabs".
    const GuideNote *current = currentTab ? guide.tab(*currentTab) : nullptr;
    if (current)
        column.add(currentTabBox(*current, body), 12);
    if (!guide.summary.isEmpty()) {
        QLabel *summary = textLabel(guide.summary, 0, 400, body);
        summary->setObjectName(u"widget-guide-summary"_s);
        column.add(summary, 0);
    }
    if (!guide.flow.isEmpty()) {
        column.space(8);
        QLabel *flow = textLabel(guide.flow, 0, 500, body);
        flow->setObjectName(u"widget-guide-flow"_s);
        flow->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().primary.name()));
        column.add(flow, 0);
    }
    if (!guide.steps.isEmpty()) {
        column.header(u"widget-guide-steps"_s, pick(u"Step by step", u"Langkah demi langkah", u"逐步操作", u"逐步操作"));
        for (int i = 0; i < guide.steps.size(); ++i)
            column.item(QString::number(i + 1) + u". "_s + guide.steps[i].title, guide.steps[i].text);
    }
    QList<GuideTab> others;
    for (const GuideTab &tab : guide.tabs) {
        // The key is compared only when a current note was found, which also guarantees that
        // currentTab holds a value.
        if (!current || tab.key != *currentTab)
            others.append(tab);
    }
    if (!others.isEmpty()) {
        column.header(u"widget-guide-tabs"_s, current ? pick(u"Other tabs", u"Tab lain", u"其他标签", u"其他標籤")
                                                      : pick(u"Tabs", u"Tab", u"标签", u"標籤"));
        for (const GuideTab &tab : others)
            column.item(tab.note.title, tab.note.text);
    }
    if (!guide.fields.isEmpty()) {
        column.header(u"widget-guide-fields"_s,
                      pick(u"What the fields mean", u"Maksud setiap medan", u"各字段的含义", u"各欄位的含義"));
        const QString howTo = pick(u"How to use it", u"Cara menggunakannya", u"如何使用", u"如何使用");
        for (const GuideField &field : guide.fields) {
            column.add(textLabel(field.name, -0.5, 700, body), 0);
            column.add(textLabel(field.meaning, -0.5, 400, body), 0);
            QLabel *use = textLabel(howTo + u": "_s + field.howToUse, -0.5, 400, body);
            use->setProperty("role", u"muted"_s);
            column.add(use, 8);
        }
    }
    // The outer check adds the gap once, whether one note or both follow.
    if (!guide.cryptoNote.isEmpty() || !guide.stocksNote.isEmpty()) {
        column.space(6);
        if (!guide.cryptoNote.isEmpty())
            column.item(pick(u"Crypto", u"Kripto", u"加密货币", u"加密貨幣"), guide.cryptoNote);
        if (!guide.stocksNote.isEmpty())
            column.item(pick(u"Stocks", u"Saham", u"股票", u"股票"), guide.stocksNote);
    }
    column.space(8);
    // Added without a condition, so even a guide with no text of its own ends with this notice.
    QLabel *notice = textLabel(
        pick(u"This guide explains the data; it is not investment advice. Confirm with your own judgement and risk "
             u"plan before any decision.",
             u"Panduan ini menerangkan data; ia bukan nasihat pelaburan. Sahkan dengan pertimbangan dan pelan risiko "
             u"anda sendiri sebelum membuat keputusan.",
             u"本指南用于解释数据，并非投资建议。做任何决定前，请结合您自己的判断和风险计划确认。",
             u"本指南用於解釋資料，並非投資建議。做任何決定前，請結合您自己的判斷和風險計畫確認。"),
        -1, 500, body);
    notice->setObjectName(u"widget-guide-notice"_s);
    notice->setProperty("role", u"muted"_s);
    column.add(notice, 0);
    column.finish();
    return body;
}

QDialog *buildPanelGuideDialog(const PanelGuide &guide, const std::optional<QString> &currentTab,
                               const QString &panelTitle)
{
    auto *scroll = new QScrollArea();
    scroll->setObjectName(u"widget-guide-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body takes the width of the viewport, so its labels wrap there; with the horizontal bar
    // off, wider content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildPanelGuideBody(guide, currentTab));
    scroll->setFixedWidth(kBodyWidth);
    // Tall enough to read a step or two at a time, inside small windows too.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 800;
    // Six tenths of the available height, kept within 300 to 640: a height of 800 gives 480, 1080
    // gives 648 and is cut to 640, and 400 gives 240 and is raised to 300.
    scroll->setMinimumHeight(std::clamp(screenHeight * 6 / 10, 300, 640));
    QDialog *dialog = buildModalDialog({.key = u"widget-guide-dialog"_s,
                                        .title = guideText::dialogTitle(panelTitle),
                                        .body = scroll,
                                        .mainAction = pick(u"Close", u"Tutup", u"关闭", u"關閉")});
    return dialog;
}

// The parameters are taken by value because the coroutine outlives the call: references to the
// caller's strings could dangle once it suspends.
QCoro::Task<> showPanelGuide(PanelGuide guide, std::optional<QString> currentTab, QString panelTitle)
{
    Navigator *navigator = Navigator::current();
    // Checked before building, as a dialog made without a navigator would have nobody to show it
    // or take it over.
    if (!navigator)
        co_return;
    QDialog *dialog = buildPanelGuideDialog(guide, currentTab, panelTitle);
    QCoro::Task<int> shown = navigator->showDialog(dialog);
    // The result is ignored: closing is the only outcome, and nothing depends on how it happened.
    co_await shown;
}

} // namespace vantorel
