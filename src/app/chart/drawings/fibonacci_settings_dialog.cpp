/*
 * Shows the settings of one Fibonacci drawing in three tabs and passes each edit to the editor
 * object at once, so the widgets are only a view of m_editor. Where an edit changes which rows
 * exist, the tab is emptied and built again from the editor's settings. Typed ratios, prices and
 * dates are handed over as text, and the marks beside wrong ones appear only after a save was
 * refused. The coroutine at the end sets the controller's preview before the dialog is made and
 * takes it away once the dialog is done, however it was closed.
 */
#include "chart/drawings/fibonacci_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/drawings/anchor_texts.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_colors.h"
#include "chart/drawings/drawing_dialogs.h"
#include "chart/drawings/drawing_icons.h"
#include "chart/drawings/drawing_texts.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/dialog_title.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// QSlider counts in whole numbers, so every real range is mapped to 0 to 1000; for a width of 1 to
// 5 one step is 0.004.
constexpr int kSliderSteps = 1000;
// A drag this far down closes the sheet.
constexpr int kSheetCloseDrag = 80;

QIcon swatch(qint64 color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    // With a ratio of 2 the painter works in logical pixels: a size of 20 gives a pixmap of 40 by
    // 40, and the rectangle runs from 0.5 to 19.5, which keeps its thin outline inside the
    // picture.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(appliedTheme().outline);
    // The mask keeps the low 32 bits of the stored number, and fromRgba takes the alpha from them
    // too, where the QColor constructor would ignore it.
    painter.setBrush(QColor::fromRgba(static_cast<QRgb>(color & 0xffffffffLL)));
    painter.drawRect(QRectF(0.5, 0.5, size - 1, size - 1));
    return QIcon(pixmap);
}

// The scroll area takes ownership of the content, which is why callers may create it without a
// parent. Being resizable, it fits the content to its own width, so wrapped labels need no
// sideways scrolling.
QWidget *scrolling(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

QLabel *errorLabel(QWidget *parent)
{
    auto *label = new QLabel(drawingText::checkValues(), parent);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().error.name()));
    // Hidden explicitly, so the label does not appear together with its parent; markInvalidFields
    // or save() shows it.
    label->hide();
    return label;
}

// A slider over a real range, continuous to a thousandth of it.
QSlider *realSlider(const QString &key, double min, double max, double value, QWidget *parent,
                    std::function<void(double)> changed)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(key);
    // The range goes first, since a new QSlider ends at 99 and would cut off larger values.
    slider->setRange(0, kSliderSteps);
    // The inverse of the formula in the handler. A width of 2 between 1 and 5 becomes (2 - 1) / 4
    // * 1000 = 250, and 250 gives 1 + 4 * 250 / 1000 = 2 again. max must be greater than min.
    slider->setValue(static_cast<int>(std::lround((value - min) / (max - min) * kSliderSteps)));
    // Connected after setValue, so building the slider reports no change, and a value that falls
    // between two steps stays exact in the settings until the slider is moved.
    QObject::connect(slider, &QSlider::valueChanged, parent, [min, max, changed = std::move(changed)](int v) {
        changed(min + (max - min) * v / kSliderSteps);
    });
    return slider;
}

} // namespace

FibonacciSettingsDialog::FibonacciSettingsDialog(ChartDrawingController &controller, const ChartDrawing &drawing,
                                                 FibonacciCandles candles, const QString &userTimeZone,
                                                 QWidget *parent)
    : QDialog(parent)
    , m_editor(std::make_unique<FibonacciSettingsEditor>(controller, drawing, std::move(candles), userTimeZone))
{
    setObjectName(u"fibonacci-settings-dialog"_s);
    setWindowTitle(drawingText::fibonacciSettings());
    auto *outer = new QVBoxLayout(this);
    auto *header = new QHBoxLayout();
    header->addWidget(dialogTitleLabel(drawingText::fibonacciSettings(), this), 1);
    auto *close = new QToolButton(this);
    close->setObjectName(u"fib-close"_s);
    close->setToolTip(drawingText::close());
    close->setAutoRaise(true);
    close->setIcon(drawingGlyphIcon(DrawingGlyph::Close, appliedTheme().onSurface));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    outer->addLayout(header);

    // The build functions add their pages to m_tabs and read m_editor, so both have to exist by
    // now.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"fib-tabs"_s);
    buildStyleTab();
    buildAnchorsTab();
    buildVisibilityTab();
    outer->addWidget(m_tabs, 1);

    m_error = errorLabel(this);
    m_error->setObjectName(u"fib-error"_s);
    // Room for two lines of text, so a long message cannot push the rows below it far down.
    m_error->setMaximumHeight(m_error->fontMetrics().lineSpacing() * 2 + 2);
    outer->addWidget(m_error);
    auto *lockRow = new QVBoxLayout();
    // Kept in a member because the reset handler has to switch it off.
    m_lock = switchRow(lockRow, u"fib-lock"_s, drawingText::lockPosition(), m_editor->working().locked(),
                       [this](bool on) { m_editor->setLocked(on); });
    switchRow(lockRow, u"fib-save-default"_s, drawingText::saveAsDefault(), false,
              [this](bool on) { m_editor->setSaveAsDefault(on); });
    outer->addLayout(lockRow);
    auto *actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    auto *reset = new QPushButton(drawingText::reset(), this);
    reset->setObjectName(u"fib-reset"_s);
    // Push buttons in a QDialog are auto-default, so Enter in a text field would press one of
    // them. This is switched off here and on the dialog's other push buttons.
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, [this] {
        // The editor is reset first, because everything after it reads the editor's new state. The
        // tabs can be rebuilt directly here, as this button is in neither of them.
        m_editor->reset();
        m_lock->setChecked(false);
        fillAnchorFields();
        rebuildStyleTab();
        rebuildVisibilityTab();
    });
    actions->addWidget(reset);
    auto *cancel = new QPushButton(drawingText::cancel(), this);
    cancel->setObjectName(u"fib-cancel"_s);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    auto *saveButton = new QPushButton(drawingText::save(), this);
    saveButton->setObjectName(u"fib-save"_s);
    saveButton->setProperty("role", u"primary"_s);
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        // The coroutine starts running at the call, and dropping the task does not stop it. save()
        // itself copes with the dialog going away in the meantime.
        auto task = save();
        Q_UNUSED(task);
    });
    actions->addWidget(saveButton);
    outer->addLayout(actions);
}

FibonacciSettingsDialog::~FibonacciSettingsDialog() = default;

QCheckBox *FibonacciSettingsDialog::switchRow(QVBoxLayout *layout, const QString &key, const QString &text, bool on,
                                             std::function<void(bool)> changed)
{
    // Made without a parent: the box gets one from the layout, at once if that already belongs to
    // a widget, otherwise when the layout is added to one, as happens with the lock rows.
    auto *box = new QCheckBox(text);
    box->setObjectName(key);
    // Set before the connection is made, so filling a tab never calls the handler; otherwise each
    // rebuild would send edits to the editor.
    box->setChecked(on);
    connect(box, &QCheckBox::toggled, this, [changed = std::move(changed)](bool state) { changed(state); });
    layout->addWidget(box);
    return box;
}

void FibonacciSettingsDialog::buildStyleTab()
{
    m_styleTab = new QWidget();
    // "&" would mark a mnemonic in a tab's text.
    m_tabs->addTab(scrolling(m_styleTab, m_tabs), drawingText::styleAndLevels().replace(u'&', u"&&"_s));
    // The layout becomes the one of its parent widget. rebuildStyleTab fetches it from there and
    // casts it to QVBoxLayout, so the type must stay the same.
    new QVBoxLayout(m_styleTab);
    rebuildStyleTab();
}

// Empties the tab and fills it again from the editor's settings. Handlers of switches and buttons
// inside the tab queue this call, so that their own signal has finished before their widget is
// taken out.
void FibonacciSettingsDialog::rebuildStyleTab()
{
    auto *layout = static_cast<QVBoxLayout *>(m_styleTab->layout());
    // takeAt hands over the item, and deleting an item does not delete its widget, so widgets are
    // removed separately. deleteLater keeps a widget alive until control is back in the event
    // loop, in case one of its signals is still being handled.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        else if (QLayout *l = item->layout()) {
            // Only one depth of nested layouts is cleared, which is enough for the level rows as
            // they hold widgets directly. Widgets in a deeper layout would stay behind in the tab.
            while (QLayoutItem *inner = l->takeAt(0)) {
                if (inner->widget())
                    inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    // Both lists point to widgets that are about to be deleted, and markInvalidFields goes through
    // them.
    m_ratioFields.clear();
    m_ratioErrors.clear();
    const FibonacciSettings s = m_editor->settings();
    // Copied into each handler, because it has to outlive this function. Only the field that
    // changed is set; the others stay empty, so a handler never sends back values from the time
    // the tab was built.
    const auto change = [this](FibonacciSettingsChanges c) { m_editor->changeSettings(c); };
    switchRow(layout, u"fib-extend-left"_s, drawingText::extendLeft(), s.extendLeft(),
              [change](bool on) { change({.extendLeft = on}); });
    switchRow(layout, u"fib-extend-right"_s, drawingText::extendRight(), s.extendRight(),
              [change](bool on) { change({.extendRight = on}); });
    // The button keeps the colour it was built with, both for its picture and as the picker's
    // starting colour. That is why the picked handlers rebuild the tab after storing a new one.
    const auto colorRow = [this, layout](const QString &key, const QString &label, qint64 color,
                                         std::function<void(qint64)> picked) {
        auto *button = new QToolButton(m_styleTab);
        button->setObjectName(key);
        button->setToolTip(label);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(swatch(color, 20));
        button->setIconSize(QSize(20, 20));
        button->setText(label + u"  #"_s + hexColorText(color));
        // The picker is awaited, and the dialog may be destroyed before it answers, which this
        // pointer shows.
        QPointer<FibonacciSettingsDialog> self(this);
        connect(button, &QToolButton::clicked, this, [self, button, color, picked] {
            // A coroutine without captures that takes all it needs as parameters. Parameters are
            // copied into the coroutine's frame, while captures would live in the lambda object,
            // which is gone once the click handler returns at the first suspension.
            [](QPointer<FibonacciSettingsDialog> self, QWidget *anchor, qint64 color,
               std::function<void(qint64)> picked) -> QCoro::Task<> {
                const std::optional<qint64> chosen = co_await pickDrawingColor(anchor, color);
                // Nothing changes when the picker gave no colour, or when the dialog was destroyed
                // or closed while it was open.
                if (self && chosen && self->isVisible())
                    picked(*chosen);
            }(self, button, color, picked);
        });
        layout->addWidget(button);
    };
    colorRow(u"fib-line-color"_s, drawingText::drawingColour(), m_editor->working().color(), [this](qint64 c) {
        m_editor->setDrawingColor(c);
        rebuildStyleTab();
    });
    auto *widthLabel = new QLabel(drawingText::lineThickness() + u": "_s + QString::number(s.width(), 'f', 2), m_styleTab);
    layout->addWidget(widthLabel);
    // Only the label is updated while the slider moves; a rebuild would replace the slider in the
    // middle of a drag.
    layout->addWidget(realSlider(u"fib-width"_s, 1, 5, s.width(), m_styleTab, [this, widthLabel](double v) {
        m_editor->changeSettings({.width = v});
        widthLabel->setText(drawingText::lineThickness() + u": "_s + QString::number(v, 'f', 2));
    }));
    layout->addWidget(new QLabel(drawingText::lineStyle(), m_styleTab));
    auto *style = new QComboBox(m_styleTab);
    style->setObjectName(u"style-"_s + fibLineStyleName(s.style()));
    // The order must match FibLineStyle (solid 0, dashed 1, dotted 2), since the index is cast to
    // the enum and back.
    style->addItems({drawingText::solid(), drawingText::dashed(), drawingText::dotted()});
    style->setCurrentIndex(static_cast<int>(s.style()));
    connect(style, &QComboBox::currentIndexChanged, this, [this, style](int index) {
        // A combo box reports -1 when no entry is selected, which is no valid style.
        if (index < 0)
            return;
        const auto chosen = static_cast<FibLineStyle>(index);
        m_editor->changeSettings({.style = chosen});
        // The object name contains the chosen style, so it has to follow the selection; this
        // handler does not rebuild the tab.
        style->setObjectName(u"style-"_s + fibLineStyleName(chosen));
    });
    layout->addWidget(style);
    auto *opacityLabel = new QLabel(drawingText::lineOpacity() + u": "_s + QString::number(s.opacity(), 'f', 2), m_styleTab);
    layout->addWidget(opacityLabel);
    layout->addWidget(realSlider(u"fib-opacity"_s, 0.1, 1, s.opacity(), m_styleTab, [this, opacityLabel](double v) {
        m_editor->changeSettings({.opacity = v});
        opacityLabel->setText(drawingText::lineOpacity() + u": "_s + QString::number(v, 'f', 2));
    }));
    switchRow(layout, u"fib-price"_s, drawingText::price(), s.price(), [change](bool on) { change({.price = on}); });
    switchRow(layout, u"fib-percent"_s, drawingText::percentageLabels(), s.percent(),
              [change](bool on) { change({.percent = on}); });
    switchRow(layout, u"fib-decimal"_s, drawingText::decimalRatioLabels(), s.decimal(),
              [change](bool on) { change({.decimal = on}); });
    switchRow(layout, u"fib-right"_s, drawingText::labelsOnTheRight(), s.right(),
              [change](bool on) { change({.right = on}); });
    switchRow(layout, u"fib-trend"_s, drawingText::anchorTrendLine(), s.trend(),
              [change](bool on) { change({.trend = on}); });
    // This switch decides whether the colour and opacity rows below exist, so it needs a rebuild,
    // unlike the plain switches.
    switchRow(layout, u"fib-background"_s, drawingText::shadeBetweenLevels(), s.background(), [this](bool on) {
        m_editor->changeSettings({.background = on});
        QMetaObject::invokeMethod(this, [this] { rebuildStyleTab(); }, Qt::QueuedConnection);
    });
    if (s.background()) {
        colorRow(u"fib-background-color"_s, drawingText::backgroundColour(), s.backgroundColor(), [this](qint64 c) {
            m_editor->changeSettings({.backgroundColor = c});
            rebuildStyleTab();
        });
        layout->addWidget(new QLabel(drawingText::backgroundOpacity(), m_styleTab));
        layout->addWidget(realSlider(u"fib-background-opacity"_s, 0, 1, s.backgroundOpacity(), m_styleTab,
                                     [this](double v) { m_editor->changeSettings({.backgroundOpacity = v}); }));
    }
    switchRow(layout, u"fib-one-color"_s, drawingText::useOneColour(), s.oneColor(),
              [change](bool on) { change({.oneColor = on}); });
    layout->addWidget(dialogTitleLabel(drawingText::levels(), m_styleTab));
    const QList<FibonacciLevel> &levels = s.levels();
    // The handlers know a level only by its index, which holds until the list changes. Adding or
    // removing a level therefore builds the rows again with new indexes.
    for (int i = 0; i < levels.size(); ++i) {
        auto *row = new QHBoxLayout();
        auto *enabled = new QCheckBox(m_styleTab);
        enabled->setObjectName(u"fib-level-enabled-%1"_s.arg(i));
        enabled->setChecked(levels[i].enabled());
        connect(enabled, &QCheckBox::toggled, this, [this, i](bool on) { m_editor->setLevelEnabled(i, on); });
        row->addWidget(enabled);
        auto *ratio = new QLineEdit(anchorNumberText(levels[i].ratio()), m_styleTab);
        // The name joins the index and the editor's generation number, so index 0 in generation 3
        // is "fib-level-0-3".
        ratio->setObjectName(u"fib-level-%1-%2"_s.arg(i).arg(m_editor->levelKeyGeneration()));
        ratio->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        auto *ratioError = errorLabel(m_styleTab);
        // The text is passed on as typed, half-finished numbers included. The field got its first
        // text in the constructor, before this connection, so filling it counts as no edit.
        connect(ratio, &QLineEdit::textChanged, this, [this, i](const QString &text) { m_editor->setLevelRatioText(i, text); });
        row->addWidget(ratio, 1);
        auto *color = new QToolButton(m_styleTab);
        color->setObjectName(u"fib-level-color-%1"_s.arg(i));
        color->setToolTip(drawingText::levelColourTip());
        color->setIcon(swatch(levels[i].color(), 24));
        color->setIconSize(QSize(24, 24));
        color->setAutoRaise(true);
        QPointer<FibonacciSettingsDialog> self(this);
        // Copied for the handler, because levels refers to a local copy of the settings that is
        // gone by the time of a click.
        const qint64 levelColor = levels[i].color();
        connect(color, &QToolButton::clicked, this, [self, color, i, levelColor] {
            [](QPointer<FibonacciSettingsDialog> self, QWidget *anchor, int i, qint64 c) -> QCoro::Task<> {
                const std::optional<qint64> chosen = co_await pickDrawingColor(anchor, c);
                if (self && chosen && self->isVisible()) {
                    self->m_editor->setLevelColor(i, *chosen);
                    self->rebuildStyleTab();
                }
            }(self, color, i, levelColor);
        });
        row->addWidget(color);
        auto *remove = new QToolButton(m_styleTab);
        remove->setObjectName(u"fib-level-remove-%1"_s.arg(i));
        remove->setToolTip(drawingText::deleteSelected());
        remove->setIcon(drawingGlyphIcon(DrawingGlyph::RemoveCircle, appliedTheme().onSurface));
        remove->setAutoRaise(true);
        // The last remaining level cannot be removed: with two rows the buttons work, with one
        // they are disabled.
        remove->setEnabled(levels.size() >= 2);
        connect(remove, &QToolButton::clicked, this, [this, i] {
            m_editor->removeLevel(i);
            QMetaObject::invokeMethod(this, [this] { rebuildStyleTab(); }, Qt::QueuedConnection);
        });
        row->addWidget(remove);
        layout->addLayout(row);
        // The message goes below the row rather than in it, so showing it does not squeeze the
        // ratio field.
        layout->addWidget(ratioError);
        m_ratioFields.append(ratio);
        m_ratioErrors.append(ratioError);
    }
    auto *add = new QPushButton(m_styleTab);
    add->setObjectName(u"fib-add-level"_s);
    add->setText(drawingText::addLevel());
    add->setIcon(drawingGlyphIcon(DrawingGlyph::Add, appliedTheme().onSurface));
    add->setEnabled(levels.size() < FibonacciSettingsEditor::kMaxLevels);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] {
        m_editor->addLevel();
        QMetaObject::invokeMethod(this, [this] { rebuildStyleTab(); }, Qt::QueuedConnection);
    });
    layout->addWidget(add);
    layout->addStretch(1);
    // The new error labels start out hidden, so after a refused save the marks have to be set
    // again. m_showError is set only in save(), when the anchor fields that markInvalidFields also
    // reads have long been built.
    if (m_showError)
        markInvalidFields();
}

void FibonacciSettingsDialog::buildAnchorsTab()
{
    auto *tab = new QWidget();
    auto *layout = new QVBoxLayout(tab);
    auto *zone = new QLabel(drawingText::timezone() + u": "_s + m_editor->userTimeZone(), tab);
    zone->setObjectName(u"fib-timezone"_s);
    layout->addWidget(zone);
    auto *help = new QLabel(drawingText::anchorsHelp(), tab);
    help->setWordWrap(true);
    layout->addWidget(help);
    for (int n = 0; n < 2; ++n) {
        // The label counts from 1 while the code counts from 0. Anchor 0 is shown as 100% and
        // anchor 1 as 0%, matching the ratios 1 and 0 of a level at those anchors.
        layout->addWidget(new QLabel(drawingText::point() + u" "_s + QString::number(n + 1) + u" · "_s
                                         + (n == 0 ? u"100%"_s : u"0%"_s),
                                     tab));
        layout->addWidget(new QLabel(drawingText::price(), tab));
        m_price[n] = new QLineEdit(tab);
        m_price[n]->setObjectName(u"fib-price-%1"_s.arg(n));
        m_price[n]->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        layout->addWidget(m_price[n]);
        m_priceError[n] = errorLabel(tab);
        layout->addWidget(m_priceError[n]);
        layout->addWidget(new QLabel(drawingText::dateAndTime(), tab));
        m_date[n] = new QLineEdit(tab);
        m_date[n]->setObjectName(u"fib-date-%1"_s.arg(n));
        m_date[n]->setPlaceholderText(u"YYYY-MM-DD HH:mm:ss"_s);
        layout->addWidget(m_date[n]);
        m_dateError[n] = errorLabel(tab);
        layout->addWidget(m_dateError[n]);
        auto *snaps = new QHBoxLayout();
        for (const bool highs : {true, false}) {
            auto *snap = new QPushButton(highs ? drawingText::snapHigh() : drawingText::snapLow(), tab);
            snap->setObjectName(u"fib-snap-%1-%2"_s.arg(highs ? u"high"_s : u"low"_s).arg(n));
            snap->setAutoDefault(false);
            // Asked once while the tab is built; this tab is not rebuilt later.
            snap->setEnabled(m_editor->canSnap(highs));
            connect(snap, &QPushButton::clicked, this, [this, n, highs] {
                // The date goes along as it stands in the field. When no snap is made the fields
                // are left alone, so what the user typed is kept.
                if (m_editor->snapAnchorToCandle(n, highs, m_date[n]->text()))
                    fillAnchorFields();
            });
            snaps->addWidget(snap);
        }
        layout->addLayout(snaps);
        // textEdited reports typing only, not setText. With textChanged, fillAnchorFields would
        // send the editor's own texts back to it, with some of the four fields still holding old
        // values.
        connect(m_price[n], &QLineEdit::textEdited, this, &FibonacciSettingsDialog::readAnchorFields);
        connect(m_date[n], &QLineEdit::textEdited, this, &FibonacciSettingsDialog::readAnchorFields);
    }
    auto *swap = new QPushButton(drawingText::swapAnchors(), tab);
    swap->setObjectName(u"fib-swap"_s);
    swap->setIcon(drawingGlyphIcon(DrawingGlyph::SwapVertical, appliedTheme().onSurface));
    swap->setAutoDefault(false);
    connect(swap, &QPushButton::clicked, this, [this] {
        m_editor->swapAnchors();
        fillAnchorFields();
    });
    layout->addWidget(swap);
    layout->addStretch(1);
    m_tabs->addTab(scrolling(tab, m_tabs), drawingText::anchors());
    // Comes last, since it writes to the fields of both points.
    fillAnchorFields();
}

// Replaces whatever is in the four fields with the editor's texts, unfinished input included, so
// it is called only after the editor itself has changed the anchors or when the tab is first
// built.
void FibonacciSettingsDialog::fillAnchorFields()
{
    for (int n = 0; n < 2; ++n) {
        m_price[n]->setText(m_editor->anchorPriceText(n));
        m_date[n]->setText(m_editor->anchorDateText(n));
    }
}

// Runs on every keystroke in any of the four fields and passes all of them together, so the editor
// must accept texts that are still incomplete.
void FibonacciSettingsDialog::readAnchorFields()
{
    m_editor->applyAnchorTexts(m_price[0]->text(), m_date[0]->text(), m_price[1]->text(), m_date[1]->text());
}

void FibonacciSettingsDialog::buildVisibilityTab()
{
    m_visibilityTab = new QWidget();
    new QVBoxLayout(m_visibilityTab);
    m_tabs->addTab(scrolling(m_visibilityTab, m_tabs), drawingText::visibility());
    rebuildVisibilityTab();
}

void FibonacciSettingsDialog::rebuildVisibilityTab()
{
    auto *layout = static_cast<QVBoxLayout *>(m_visibilityTab->layout());
    // Handles widgets and the closing stretch only, which is all this tab contains. A nested row
    // added here would need the inner loop of rebuildStyleTab.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const FibonacciSettings s = m_editor->settings();
    // The unit switches below exist only while sharing is on, so toggling it builds the tab again.
    switchRow(layout, u"fib-shared"_s, drawingText::shareAcrossTimeframes(), s.shared(), [this](bool on) {
        m_editor->changeSettings({.shared = on});
        QMetaObject::invokeMethod(this, [this] { rebuildVisibilityTab(); }, Qt::QueuedConnection);
    });
    auto *help = new QLabel(drawingText::visibilityHelp(), m_visibilityTab);
    help->setWordWrap(true);
    layout->addWidget(help);
    if (s.shared()) {
        // There are six unit letters and the settings hold each at most once, so a size of 6 means
        // that all are selected.
        switchRow(layout, u"fib-groups-all"_s, drawingText::selectAll(), s.groups().size() == 6, [this](bool on) {
            m_editor->setAllGroups(on);
            QMetaObject::invokeMethod(this, [this] { rebuildVisibilityTab(); }, Qt::QueuedConnection);
        });
        for (const QChar letter : fibonacciUnitLetters()) {
            switchRow(layout, u"fib-group-"_s + letter, drawingText::unitGroup(letter), s.groups().contains(letter),
                      [this, letter](bool on) {
                          m_editor->setGroup(letter, on);
                          // The rebuild keeps the select-all switch in step: with one of the six
                          // letters off, the size is 5 and that switch is drawn unchecked.
                          QMetaObject::invokeMethod(this, [this] { rebuildVisibilityTab(); }, Qt::QueuedConnection);
                      });
        }
    }
    layout->addStretch(1);
}

// Judges the texts now in the fields and not the editor's state, and hides the marks of fields
// that have become valid as well as showing new ones. It runs on a refused save and on later
// rebuilds of the style tab, not while typing.
void FibonacciSettingsDialog::markInvalidFields()
{
    // The two lists are filled together in rebuildStyleTab, so the same index means the same
    // level.
    for (int i = 0; i < m_ratioFields.size(); ++i)
        m_ratioErrors[i]->setVisible(!FibonacciSettingsEditor::readRatio(m_ratioFields[i]->text()));
    const QTimeZone &zone = m_editor->zone();
    for (int n = 0; n < 2; ++n) {
        m_priceError[n]->setVisible(!FibonacciSettingsEditor::readPrice(m_price[n]->text()));
        m_dateError[n]->setVisible(!parseAnchorTime(zone, m_date[n]->text()));
    }
}

QCoro::Task<> FibonacciSettingsDialog::save()
{
    // The dialog stays usable while a save is awaited, so another click on the button is ignored
    // until the first one has finished.
    if (m_saving)
        co_return;
    m_saving = true;
    QPointer<FibonacciSettingsDialog> self(this);
    const FibonacciSettingsEditor::SaveResult result = co_await m_editor->save(
        m_price[0]->text(), m_date[0]->text(), m_price[1]->text(), m_date[1]->text());
    // The dialog may have been destroyed during the wait; no member, m_saving included, may be
    // touched before this check.
    if (!self)
        co_return;
    m_saving = false;
    switch (result) {
    case FibonacciSettingsEditor::SaveResult::Invalid:
        // Keeps the marks alive: later rebuilds of the style tab look at this flag and mark the
        // new fields too.
        m_showError = true;
        m_error->show();
        markInvalidFields();
        co_return;
    case FibonacciSettingsEditor::SaveResult::ChartChanged:
        // Say so rather than close as if saved: the chart moved on while the dialog was open.
        if (Messenger *messenger = Messenger::current()) {
            messenger->hideCurrent();
            messenger->tell(drawingText::settingsNotSaved());
        }
        // Set before reject(), whose signals may be handled at once, so a listener can already
        // tell this from an ordinary cancel.
        setProperty("notSaved", true);
        reject();
        co_return;
    case FibonacciSettingsEditor::SaveResult::Saved:
        // The user may have closed the dialog while the save was running; it has then already been
        // given a result.
        if (isVisible())
            accept();
        co_return;
    }
}

// Works in global coordinates taken from the window, as the dialog is opened without a parent. In
// a narrow window it becomes a sheet along the bottom edge, otherwise a panel at the right edge,
// centred vertically.
void FibonacciSettingsDialog::placeOver(QWidget *window)
{
    const QRect area = window->rect();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    m_sheet = area.width() < kDialogFromWidth;
    setProperty("placed", true);
    if (m_sheet) {
        setProperty("sheet", true);
        // In a window 800 pixels high the sheet is 760 high and starts 40 pixels from the top.
        const int height = static_cast<int>(area.height() * 0.95);
        setGeometry(QRect(origin + QPoint(0, area.height() - height), QSize(area.width(), height)));
    } else {
        const int height = static_cast<int>(area.height() * kDialogHeightShare);
        setGeometry(QRect(origin + QPoint(area.width() - kDialogWidth, (area.height() - height) / 2),
                          QSize(kDialogWidth, height)));
    }
}

void FibonacciSettingsDialog::mousePressEvent(QMouseEvent *event)
{
    // A drag can start only in the top 48 pixels of the sheet. The point is stored in global
    // coordinates, the same ones mouseMoveEvent compares with.
    if (m_sheet && event->position().y() < 48)
        m_dragFrom = event->globalPosition().toPoint();
    QDialog::mousePressEvent(event);
}

void FibonacciSettingsDialog::mouseMoveEvent(QMouseEvent *event)
{
    // Only the downward distance counts, and it must exceed the limit: 80 pixels leave the sheet
    // open, 81 close it. An upward drag gives a negative number.
    if (m_dragFrom && event->globalPosition().toPoint().y() - m_dragFrom->y() > kSheetCloseDrag) {
        // Cleared before closing, so further mouse moves cannot reject a second time.
        m_dragFrom.reset();
        reject();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void FibonacciSettingsDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragFrom.reset();
    QDialog::mouseReleaseEvent(event);
}

// The controller's preview marks that a drawing is being edited, so nothing opens while one is
// set. The drawing is passed by reference but read only before the first wait, so the caller need
// not keep it alive longer.
QCoro::Task<> openFibonacciSettingsDialog(QWidget *anchor, ChartDrawingController &controller,
                                          const ChartDrawing &drawing, FibonacciCandles candles, QString userTimeZone)
{
    if (controller.previewDrawing() || drawing.tool() != DrawingTool::Fibonacci || !anchor)
        co_return;
    std::optional<ChartDrawing> stored;
    // The controller's own copy is edited, found by its id, because the one passed in may be out
    // of date. If it has been deleted meanwhile, no dialog opens.
    for (const ChartDrawing &d : controller.drawings()) {
        if (d.id() == drawing.id())
            stored = d;
    }
    if (!stored)
        co_return;
    QPointer<ChartDrawingController> guard(&controller);
    // Remembered to recognise afterwards whether the controller still shows the same chart in the
    // same load.
    const QString storageKey = controller.storageKey();
    const quint64 generation = controller.loadGeneration();
    controller.setPreviewDrawing(*stored);
    auto *dialog = new FibonacciSettingsDialog(controller, *stored, std::move(candles), userTimeZone);
    dialog->placeOver(anchor->window());
    co_await runDrawingDialog(dialog, anchor);
    // The preview is removed after a save as well as a cancel, but only if the controller still
    // exists and has not moved to another key or load; a preview set there would not belong to
    // this dialog.
    if (guard && !guard->isDisposed() && guard->storageKey() == storageKey && guard->loadGeneration() == generation
        && guard->previewDrawing())
        guard->setPreviewDrawing(std::nullopt);
}

} // namespace vantorel
