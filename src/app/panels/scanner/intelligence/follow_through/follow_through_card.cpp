/*
 * Shows a text button for a scanner episode's follow-through and opens a dialog with the details
 * when it is clicked. The card keeps the latest episode and summary; a click passes them, with the
 * time zone asked for at that moment, through followThroughDetailsModel and then into widgets. The
 * row and section builders are plain functions that return widgets without a parent, and the
 * layout they are added to takes them over. Colours and texts are fixed when a widget is built, so
 * the card renews its button on palette and language changes.
 */
#include "panels/scanner/intelligence/follow_through/follow_through_card.h"

#include <algorithm>

#include <QCoroTask>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/time_zone_names.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/follow_through/follow_through_details_model.h"
#include "panels/scanner/intelligence/follow_through/follow_through_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIcon = 18;
constexpr int kContentWidth = 720;
constexpr int kGap = 12;
const QString kDialogKey = u"scanner-follow-through-dialog"_s;

// The size is a design size, scaled by the layout size of the widget's window and rounded to whole
// pixels.
QFont sizedFont(const QWidget *widget, double size, int weight = QFont::Normal)
{
    QFont font = widget->font();
    font.setPixelSize(qRound(scaledFontSize(windowLayoutSize(widget), size)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Plain text keeps Qt from guessing at rich text, so markup characters in backend data appear as
// they are.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *mutedLabel(const QString &text)
{
    QLabel *label = plainLabel(text);
    label->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().onSurfaceVariant.name()));
    return label;
}

QLabel *headingLabel(const QString &text, const QColor &colour)
{
    QLabel *label = plainLabel(text);
    label->setFont(sizedFont(label, 14, 600));
    label->setStyleSheet(u"color: %1;"_s.arg(colour.name()));
    return label;
}

// The model decides what appears: an absent message adds no label, and empty row or window lists
// add nothing. The summary heading and the methodology are added in either case.
QWidget *detailsBody(const FollowThroughDetailsModel &model, int width)
{
    auto *content = new QWidget();
    content->setObjectName(u"scanner-follow-through-content"_s);
    content->setFixedWidth(width);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mutedLabel(model.note));
    column->addSpacing(kGap);
    if (model.message) {
        QLabel *message = plainLabel(*model.message);
        message->setObjectName(u"scanner-follow-through-message"_s);
        column->addWidget(message);
    }
    for (const FollowThroughLine &row : model.rows)
        column->addWidget(followThroughRow(row));
    for (const FollowThroughPart &part : model.windows)
        column->addWidget(followThroughSection(part));
    column->addSpacing(kGap);
    column->addWidget(headingLabel(model.heading, appliedTheme().onSurface));
    for (const FollowThroughPart &part : model.summary)
        column->addWidget(followThroughSection(part));
    column->addSpacing(kGap);
    QLabel *methodology = mutedLabel(model.methodology);
    methodology->setObjectName(u"scanner-follow-through-methodology"_s);
    column->addWidget(methodology);
    column->addStretch(1);

    auto *scroll = new QScrollArea();
    scroll->setObjectName(u"scanner-follow-through-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->setWidgetResizable(false);
    // With setWidgetResizable(false) the scroll area leaves the content's size alone, so it has to
    // be set here, once the labels are in and the width is fixed.
    content->adjustSize();
    // The horizontal bar is off, so the vertical bar needs its own room or it would cover the
    // right edge: 720 of content and a bar of, say, 16 ask for 736.
    scroll->setMinimumWidth(width + scroll->verticalScrollBar()->sizeHint().width());
    // Short content gets its full height, 300 for 300, while 900 asks for just 420 and scrolls.
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), 420));
    return scroll;
}
} // namespace

// The zone is kept as a function, not a value, so a setting changed later counts at the next
// opening. restyle() and refresh() both use the button and must follow its creation.
FollowThroughCard::FollowThroughCard(std::optional<QJsonObject> episode, std::optional<QJsonObject> summary,
                                     std::function<QString()> zone, QWidget *parent)
    : QWidget(parent)
    , m_episode(std::move(episode))
    , m_summary(std::move(summary))
    , m_zone(std::move(zone))
{
    setObjectName(u"scanner-follow-through"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(this);
    m_button->setObjectName(u"scanner-follow-through-open"_s);
    m_button->setProperty("role", u"text"_s);
    m_button->setIconSize(QSize(kIcon, kIcon));
    row->addWidget(m_button);
    row->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &FollowThroughCard::openDetails);
    restyle();
    refresh();
}

// A dialog that is already open keeps the data it was built from; the new objects count from the
// next click.
void FollowThroughCard::setFollowThrough(std::optional<QJsonObject> episode, std::optional<QJsonObject> summary)
{
    m_episode = std::move(episode);
    m_summary = std::move(summary);
    refresh();
}

void FollowThroughCard::refresh()
{
    const QString label = followThroughButtonLabel(m_episode);
    if (m_button->text() != label)
        m_button->setText(label);
}

void FollowThroughCard::restyle()
{
    // The colour is part of the icon, so a theme change needs a new icon and not just a repaint.
    m_button->setIcon(glyphIcon(Glyph::FactCheckOutlined, appliedTheme().primary));
    m_button->setFont(sizedFont(this, 12));
}

void FollowThroughCard::openDetails()
{
    // Without a navigator there is nothing to host the dialog, and the click has no effect.
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    // The dialog's frame and the scroll bar take about 80 of the window's width.
    const int width = std::clamp(navigator->width() - 80, 240, kContentWidth);
    QDialog *dialog = followThroughDetails(m_episode, m_summary, m_zone ? m_zone() : QString(), width);
    // The result is not needed, so the task is not awaited; letting a QCoro task go out of scope
    // does not cancel the coroutine behind it.
    QCoro::Task<int> shown = navigator->showDialog(dialog);
}

void FollowThroughCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // restyle() sets an icon and a font but no palette, so it does not set off this branch again.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// The width is capped here as well, for callers that do not clamp it, but it has no lower bound.
// The theme goes into the model, which fixes the accent colours at this point.
QDialog *followThroughDetails(const std::optional<QJsonObject> &episode, const std::optional<QJsonObject> &summary,
                              const QString &zone, int width)
{
    const FollowThroughDetailsModel model =
        followThroughDetailsModel(episode, summary, normalizeTimeZoneName(zone), appliedTheme());
    return buildModalDialog(ModalDialog{.key = kDialogKey,
                                        .title = followThroughText::title(),
                                        .body = detailsBody(model, std::min(width, kContentWidth)),
                                        .mainAction = followThroughText::close()});
}

QWidget *followThroughRow(const FollowThroughLine &line)
{
    auto *row = new QWidget();
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    // A line without a value is a note, so it takes the whole row in the muted colour.
    if (!line.value) {
        layout->addWidget(mutedLabel(line.label));
        return row;
    }
    QLabel *label = plainLabel(line.label);
    QLabel *value = plainLabel(*line.value);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignored drops the texts' own widths, so the stretch factors alone share out the row: 420
    // pixels after spacing split into 220 and 200. That keeps the values aligned from row to row,
    // however long a label is.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(label, 11);
    layout->addWidget(value, 10);
    row->setAccessibleName(line.label + u": "_s + *line.value);
    // Both labels carry the full "label: value" text, so a screen reader that lands on either one
    // reads the pair.
    label->setAccessibleName(row->accessibleName());
    value->setAccessibleName(row->accessibleName());
    return row;
}

QWidget *followThroughSection(const FollowThroughPart &part)
{
    const ThemeTokens &theme = appliedTheme();
    auto *box = new QFrame();
    box->setObjectName(u"scanner-follow-through-section"_s);
    const QColor border = part.accent.value_or(theme.outlineVariant);
    // The selector names the object because QLabel derives from QFrame; a bare QFrame rule would
    // draw the border around the labels inside too.
    box->setStyleSheet(u"QFrame#scanner-follow-through-section { background: %1; border: 1px solid %2; "
                       u"border-radius: 10px; }"_s.arg(theme.surfaceContainer.name(), border.name()));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    column->addWidget(headingLabel(part.title, part.accent.value_or(theme.primary)));
    for (const FollowThroughLine &line : part.lines)
        column->addWidget(followThroughRow(line));
    // The box's own margins lie inside its border, so the gap of 8 above a section needs this
    // outer widget.
    auto *spaced = new QWidget();
    auto *outer = new QVBoxLayout(spaced);
    outer->setContentsMargins(0, 8, 0, 0);
    outer->addWidget(box);
    return spaced;
}

} // namespace vantorel
