/*
 * Builds the filter sheet around a working copy of the filter values, so edits stay inside the
 * sheet until the dialog is accepted. User choices flow from the combo boxes and the slider into
 * that copy; show() carries values the other way, into the widgets, without writing them back.
 * Clearing resets the copy and leaves the dialog open. On acceptance the copy is read once and
 * handed to the callback, while a cancelled sheet is dropped with its edits.
 */
#include "panels/scanner/intelligence/filters/scanner_filters_sheet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "foundation/widgets/bottom_sheet_placement.h"
#include "foundation/widgets/modal_dialog.h"
#include "panels/scanner/intelligence/intelligence_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Twenty steps of 5 make the slider run from 0 to 100, so step 13 stands for a confidence of 65.
constexpr int kConfidenceStep = 5;
constexpr int kConfidenceSteps = 20;
const QString kKey = u"scanner-filters"_s;

// findData gives -1 for an unknown value, and index -1 clears the box. The stored value itself is
// not touched, so it survives Apply unless the user picks something else.
void select(QComboBox *box, const QVariant &value)
{
    // A value outside the choices (the funnel's "WATCH") shows no choice.
    box->setCurrentIndex(box->findData(value));
}
} // namespace

// The order of creation is the order on screen, because field() appends to the layout. The closing
// show() touches all the input widgets and the confidence label, so it has to come after the last
// of them is made.
ScannerFiltersBody::ScannerFiltersBody(const ScannerFilterValues &start, QWidget *parent)
    : QWidget(parent)
    , m_values(start)
{
    setObjectName(kKey + u"-body"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_direction = field(u"direction"_s, intelligenceText::direction(), directionChoices(),
                        [this](const QVariant &value) { m_values.direction = value.toString(); });
    m_event = field(u"event"_s, intelligenceText::event(), eventChoices(),
                    [this](const QVariant &value) { m_values.event = value.toString(); });
    m_confidenceLabel = new QLabel(this);
    m_confidenceLabel->setObjectName(kKey + u"-confidence-label"_s);
    m_confidenceLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_confidenceLabel);
    m_confidence = new QSlider(Qt::Horizontal, this);
    m_confidence->setObjectName(kKey + u"-confidence"_s);
    m_confidence->setRange(0, kConfidenceSteps);
    m_confidence->setSingleStep(1);
    m_confidence->setPageStep(1);
    m_confidence->setAccessibleName(intelligenceText::minimumConfidence());
    // The slider is coarser than the value it shows. A start value of 62 sits at step 12 (12.4
    // rounded), and a report of step 12 leaves 62 alone; dragging to 13 stores 65, and going back
    // to 12 then stores 60.
    connect(m_confidence, &QSlider::valueChanged, this, [this](int step) {
        if (step == qRound(m_values.minimumConfidence / kConfidenceStep))
            return; // the slider only shows the value it was given
        m_values.minimumConfidence = step * kConfidenceStep;
        show(m_values);
    });
    column->addWidget(m_confidence);
    m_sort = field(u"sort"_s, intelligenceText::sortSummary(), leaderSortChoices(),
                   [this](const QVariant &value) { m_values.leaderSort = value.toString(); });
    m_limit = field(u"limit"_s, intelligenceText::leaderboardSize(), leaderLimitChoices(),
                    [this](const QVariant &value) { m_values.leaderLimit = value.toInt(); });
    show(m_values);
}

QComboBox *ScannerFiltersBody::field(const QString &key, const QString &label, const QList<FilterChoice> &choices,
                                     std::function<void(const QVariant &)> onChosen)
{
    auto *caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    caption->setProperty("role", u"muted"_s);
    auto *box = new QComboBox(this);
    box->setObjectName(kKey + u'-' + key);
    box->setAccessibleName(label);
    for (const FilterChoice &choice : choices)
        box->addItem(choice.label, choice.value);
    caption->setBuddy(box);
    // activated fires for a user's pick but not for setCurrentIndex, so filling the boxes from
    // show() does not run onChosen.
    connect(box, &QComboBox::activated, this, [box, onChosen = std::move(onChosen)](int index) {
        onChosen(box->itemData(index));
    });
    layout()->addWidget(caption);
    layout()->addWidget(box);
    return box;
}

// This name hides QWidget::show(), so inside the class the widget's own show needs the QWidget::
// prefix.
void ScannerFiltersBody::show(const ScannerFilterValues &values)
{
    select(m_direction, values.direction);
    select(m_event, values.event);
    select(m_sort, values.leaderSort);
    select(m_limit, values.leaderLimit);
    // The label prints the value itself, not the slider's step: 62 reads as 62 although the handle
    // stands at 60.
    m_confidenceLabel->setText(intelligenceText::minimumConfidence() + u": "_s
                               + QString::number(std::round(values.minimumConfidence), 'f', 0));
    const int step = std::clamp(int(std::lround(values.minimumConfidence / kConfidenceStep)), 0, kConfidenceSteps);
    // Without the blocker a value beyond the range would be rewritten: 120 is clamped to step 20,
    // the handler would compare that with 24 and store 100.
    const QSignalBlocker quiet(m_confidence);
    m_confidence->setValue(step);
}

void ScannerFiltersBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keyboard starts at the first field.
    if (!std::exchange(m_focused, true))
        m_direction->setFocus(Qt::OtherFocusReason);
}

void ScannerFiltersBody::clear()
{
    m_values = ScannerFilterValues{};
    show(m_values);
}

// The dialog is returned without being shown. An empty callback is allowed, and accepting then
// just closes the sheet.
QDialog *buildScannerFiltersSheet(const ScannerFilterValues &start,
                                  std::function<void(const ScannerFilterValues &)> apply)
{
    auto *body = new ScannerFiltersBody(start);
    auto *scroll = new QScrollArea();
    scroll->setObjectName(kKey + u"-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns this property on for its widget, so switching it off has to
    // come after that call.
    body->setAutoFillBackground(false);
    QDialog *dialog = buildModalDialog({.key = kKey,
                                        .title = intelligenceText::scannerFilters(),
                                        .body = scroll,
                                        .mainAction = intelligenceText::apply(),
                                        .dismissAction = intelligenceText::cancel()});
    if (auto *dismiss = dialog->findChild<QPushButton *>(kKey + u"_dismiss"_s))
        dismiss->setProperty("role", u"text"_s);
    // The lookup relies on the box being named with the dialog's key plus "_buttons"; the new
    // button joins that row.
    auto *buttons = dialog->findChild<QDialogButtonBox *>(kKey + u"_buttons"_s);
    auto *clear = new QPushButton(intelligenceText::clearFilters());
    clear->setObjectName(kKey + u"_clear"_s);
    clear->setProperty("role", u"text"_s);
    // As an auto-default button it could answer the Enter key and wipe the edits. ResetRole in
    // turn keeps a click from accepting or rejecting the dialog.
    clear->setAutoDefault(false);
    buttons->addButton(clear, QDialogButtonBox::ResetRole);
    QObject::connect(clear, &QPushButton::clicked, body, &ScannerFiltersBody::clear);
    // The body is the connection's context, so the captured pointer is not used after the body is
    // destroyed. The values are read at acceptance, which includes the last edit.
    QObject::connect(dialog, &QDialog::accepted, body, [body, apply = std::move(apply)] {
        if (apply)
            apply(body->values());
    });
    placeAtWindowBottom(dialog, scroll);
    return dialog;
}

} // namespace vantorel
