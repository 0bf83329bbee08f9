/*
 * Builds the colour picker and the text prompt for drawings and runs them as coroutines. Both
 * prompts create a dialog, hand it to runDrawingDialog, which takes ownership, and read the result
 * after it closes but before its deferred deletion. In the picker, m_rgb and m_opacity are the
 * shared state: swatches and the hex field write the first, the slider the second. A colour change
 * rebuilds the swatches and then refreshes the preview and labels, while an opacity change needs
 * the refresh alone.
 */
#include "chart/drawings/drawing_dialogs.h"

#include <cmath>

#include <QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/drawings/drawing_colors.h"
#include "chart/drawings/drawing_icons.h"
#include "chart/drawings/drawing_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/dialog_title.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The slider holds whole numbers, so opacity is scaled. The steps are much finer than the 255 of
// alpha: 128 becomes 5020 and comes back as 128.
constexpr int kSliderSteps = 10000;

// Going through fromRgba keeps the alpha bits, which the QColor constructor for a QRgb ignores.
QColor argb(qint64 color)
{
    return QColor::fromRgba(static_cast<QRgb>(color & 0xffffffffLL));
}

// A filled box with an outline, for the colour preview.
class ColorBox final : public QWidget
{
public:
    explicit ColorBox(QWidget *parent) : QWidget(parent) {}
    void setColor(QColor color)
    {
        m_color = color;
        update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(appliedTheme().outline);
        painter.setBrush(m_color);
        // The half pixel inset keeps the one pixel outline inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    QColor m_color;
};

QIcon swatchIcon(qint64 color, bool selected, int size)
{
    // Twice the pixels at a device pixel ratio of 2, so the painting below still counts in units
    // of size while the icon stays sharp on dense screens.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Swatches are drawn opaque whatever alpha the colour carries, and the mark on a selected one
    // is white on dark fills and black on light ones.
    const QColor fill = argb(color | (0xffLL << 24));
    const QColor contrast = fill.lightnessF() < 0.5 ? Qt::white : Qt::black;
    painter.setBrush(fill);
    painter.setPen(selected ? QPen(contrast, 2) : QPen(appliedTheme().outline, 1));
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 3, 3);
    if (selected) {
        const QPixmap check = drawingGlyphIcon(DrawingGlyph::Check, contrast).pixmap(QSize(20, 20), 2);
        painter.drawPixmap(QRectF((size - 20) / 2.0, (size - 20) / 2.0, 20, 20), check, QRectF(check.rect()));
    }
    painter.end();
    return QIcon(pixmap);
}

QPushButton *makeButton(const QString &text, const QString &key, bool primary, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(key);
    // Otherwise Return in the hex field could click one of the buttons, as QDialog does with
    // auto-default buttons.
    button->setAutoDefault(false);
    if (primary)
        button->setProperty("role", u"primary"_s);
    return button;
}

} // namespace

// Owns the dialog from the call on, also when there is no anchor, so callers must hold it through
// a guarded pointer.
QCoro::Task<int> runDrawingDialog(QDialog *dialog, QWidget *anchor)
{
    // The dialog can be destroyed while this waits, for example with the window that becomes its
    // parent; the guard then keeps it from being touched again.
    QPointer<QDialog> guard(dialog);
    if (!anchor) {
        delete dialog;
        co_return QDialog::Rejected;
    }
    QWidget *window = anchor->window();
    // Read before setParent, which can move the widget; a dialog marked as placed gets its
    // geometry back.
    const QRect geometry = dialog->geometry();
    dialog->setParent(window, dialog->windowFlags() | Qt::Dialog);
    if (dialog->property("placed").toBool())
        dialog->setGeometry(geometry);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int code = co_await qCoro(dialog, &QDialog::finished);
    // Deletion waits for the event loop, because the dialog may still be emitting finished and the
    // caller has yet to read its result.
    if (guard)
        guard->deleteLater();
    co_return code;
}

DrawingColorPanel::DrawingColorPanel(qint64 initial, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"drawing-color-panel"_s);
    setWindowTitle(drawingText::drawingColour());
    // The colour is split into its low 24 bits and an opacity: 0x80FF8800 gives 0xFF8800 and
    // 128/255, about 0.502.
    m_rgb = initial & 0xffffff;
    m_opacity = static_cast<double>((initial >> 24) & 0xff) / 255.0;

    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setObjectName(u"drawing-color-content"_s);
    content->setFixedWidth(kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(dialogTitleLabel(drawingText::drawingColour(), content));

    auto *previewRow = new QHBoxLayout();
    auto *preview = new ColorBox(content);
    preview->setObjectName(u"drawing-color-preview"_s);
    preview->setFixedSize(40, 32);
    m_preview = preview;
    previewRow->addWidget(preview);
    m_summary = new QLabel(content);
    m_summary->setObjectName(u"drawing-color-summary"_s);
    previewRow->addWidget(m_summary, 1);
    column->addLayout(previewRow);

    m_grid = new QWidget(content);
    m_grid->setObjectName(u"drawing-swatch-grid"_s);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(0);
    column->addWidget(m_grid);

    m_opacityLabel = new QLabel(content);
    m_opacityLabel->setObjectName(u"drawing-color-opacity-label"_s);
    column->addWidget(m_opacityLabel);
    m_slider = new QSlider(Qt::Horizontal, content);
    m_slider->setObjectName(u"drawing-color-opacity"_s);
    m_slider->setRange(0, kSliderSteps);
    // Set before the handler is connected, so the starting opacity keeps its exact value until the
    // slider is moved.
    m_slider->setValue(static_cast<int>(std::lround(m_opacity * kSliderSteps)));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_opacity = static_cast<double>(value) / kSliderSteps;
        refresh();
    });
    column->addWidget(m_slider);

    auto *hexRow = new QHBoxLayout();
    auto *hexLabel = new QLabel(drawingText::customHexColour(), content);
    column->addWidget(hexLabel);
    auto *hash = new QLabel(u"#"_s, content);
    hexRow->addWidget(hash);
    m_hex = new QLineEdit(hexColorText(m_rgb), content);
    m_hex->setObjectName(u"fib-hex"_s);
    // Room for six digits and a pasted "#".
    m_hex->setMaxLength(7);
    hexLabel->setBuddy(m_hex);
    // textEdited reports user input only, so the setText in pickSwatch does not come back here.
    // Incomplete input leaves the last colour in place and shows no error until validate runs.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (const std::optional<qint64> typed = typedHexColor(text)) {
            m_rgb = *typed;
            rebuildSwatches();
            refresh();
        }
    });
    hexRow->addWidget(m_hex, 1);
    column->addLayout(hexRow);
    m_hexError = new QLabel(drawingText::hexColourError(), content);
    m_hexError->setObjectName(u"drawing-color-hex-error"_s);
    m_hexError->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().error.name()));
    m_hexError->setWordWrap(true);
    m_hexError->hide();
    column->addWidget(m_hexError);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    QPushButton *cancel = makeButton(drawingText::cancel(), u"drawing-color-cancel"_s, false, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    QPushButton *saveButton = makeButton(drawingText::save(), u"drawing-color-save"_s, true, this);
    connect(saveButton, &QPushButton::clicked, this, &DrawingColorPanel::save);
    actions->addWidget(saveButton);
    outer->addLayout(actions);
    rebuildSwatches();
    refresh();
    // The column's width plus the frame and a scroll bar; as tall as the window allows.
    const int frame = outer->contentsMargins().left() + outer->contentsMargins().right();
    setMinimumWidth(kContentWidth + frame + scroll->verticalScrollBar()->sizeHint().width() + 4);
    resize(minimumWidth(), 600);
}

qint64 DrawingColorPanel::resultColor() const
{
    return drawingResultColor(m_rgb, m_opacity);
}

void DrawingColorPanel::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The tiles are rebuilt only when the column count changes; rebuildSwatches stores the new
    // count, so this does not repeat for the same width.
    if (swatchGridColumns(m_grid->width()) != m_columns)
        rebuildSwatches();
}

void DrawingColorPanel::rebuildSwatches()
{
    m_columns = swatchGridColumns(m_grid->width() > 0 ? m_grid->width() : kContentWidth);
    // A tile may be the sender of this rebuild: the old tiles go once its signal is over.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        if (QWidget *tile = item->widget()) {
            // Old tiles live on until the event loop runs. Without their names, a lookup by object
            // name finds the new tile and not one about to go.
            tile->setObjectName(QString());
            tile->hide();
            tile->deleteLater();
        }
        delete item;
    }
    // A colour outside the palette gets an extra tile at index 70, which is row 7, column 0 in a
    // grid of 10 columns. It disappears with the next rebuild for a palette colour.
    const QList<qint64> swatches = swatchListFor(m_rgb);
    // Whole pixels only, so the row never exceeds the content width: 10 columns give 34 px tiles,
    // 9 give 37 px and a row of 333.
    const int tile = std::max(kContentWidth / m_columns, 20);
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        const qint64 color = swatches[i];
        const bool selected = (color & 0xffffff) == m_rgb;
        auto *button = new QToolButton(m_grid);
        button->setObjectName(u"drawing-swatch-%1"_s.arg(i));
        button->setAutoRaise(true);
        button->setFixedSize(tile, tile);
        button->setIconSize(QSize(tile - 6, tile - 6));
        button->setIcon(swatchIcon(color, selected, tile - 6));
        const QString name = u"#"_s + hexColorText(color);
        button->setToolTip(name);
        button->setAccessibleName(name);
        button->setCheckable(true);
        // A click toggles a checkable button, which would uncheck the current tile; the rebuild in
        // pickSwatch sets the state anew from m_rgb.
        button->setChecked(selected);
        connect(button, &QToolButton::clicked, this, [this, color] { pickSwatch(color); });
        m_gridLayout->addWidget(button, static_cast<int>(i / m_columns), static_cast<int>(i % m_columns));
    }
}

// Brings the preview, both labels and the slider's colour in line with m_rgb and m_opacity. It
// leaves the swatches alone, so dragging the slider does not recreate the tiles.
void DrawingColorPanel::refresh()
{
    // The cast relies on the constructor storing a ColorBox in m_preview, which is declared as a
    // plain QWidget because ColorBox is local to this file.
    static_cast<ColorBox *>(m_preview)->setColor(argb(resultColor()));
    const QString percent = QString::number(std::lround(m_opacity * 100)) + u"%"_s;
    m_summary->setText(drawingText::selectedColour() + u": #"_s + hexColorText(m_rgb) + u" · "_s + percent);
    m_opacityLabel->setText(drawingText::opacity() + u": "_s + percent);
    const QColor active = argb(m_rgb | (0xffLL << 24));
    m_slider->setStyleSheet(u"QSlider::sub-page:horizontal { background: %1; }"_s.arg(active.name()));
}

// A swatch changes red, green and blue and keeps the opacity. The field is filled before validate,
// which reads it, so an earlier error message goes away.
void DrawingColorPanel::pickSwatch(qint64 color)
{
    m_rgb = color & 0xffffff;
    m_hex->setText(hexColorText(m_rgb));
    validate();
    rebuildSwatches();
    refresh();
}

void DrawingColorPanel::validate()
{
    m_hexError->setVisible(!isValidHexColorText(m_hex->text()));
}

// Takes the colour from the field as it stands. The dialog stays open with the error shown when
// the text is not valid, and a "#" between digits, as in 1#23456, is refused here although it
// previews while typing.
void DrawingColorPanel::save()
{
    validate();
    if (!isValidHexColorText(m_hex->text()))
        return;
    QString digits = m_hex->text().trimmed();
    digits.remove(u'#');
    m_rgb = digits.toLongLong(nullptr, 16);
    done(QDialog::Accepted);
}

QCoro::Task<std::optional<qint64>> pickDrawingColor(QWidget *anchor, qint64 color)
{
    auto *panel = new DrawingColorPanel(color);
    QPointer<DrawingColorPanel> guard(panel);
    const int code = co_await runDrawingDialog(panel, anchor);
    // Cancelling, closing, a missing anchor and a panel destroyed while waiting all end in no
    // colour.
    if (code != QDialog::Accepted || !guard)
        co_return std::nullopt;
    co_return guard->resultColor();
}

DrawingTextDialog::DrawingTextDialog(const QString &initial, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"drawing-text-dialog"_s);
    setWindowTitle(drawingText::text());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dialogTitleLabel(drawingText::text(), this));
    auto *label = new QLabel(drawingText::text(), this);
    layout->addWidget(label);
    m_field = new QPlainTextEdit(initial, this);
    m_field->setObjectName(u"drawing-text-field"_s);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the buttons and is not typed into the text.
    m_field->setTabChangesFocus(true);
    const QFontMetrics metrics(m_field->font());
    // Three text lines plus the document margin above and below, and a few pixels for the frame.
    m_field->setFixedHeight(metrics.lineSpacing() * 3 + 2 * static_cast<int>(m_field->document()->documentMargin()) + 4);
    // At most 200 UTF-16 units: longer input is cut where it was typed.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_field->toPlainText();
        if (text.size() <= 200)
            return;
        QTextCursor cursor = m_field->textCursor();
        const int position = std::min(cursor.position(), 200);
        QString cut = text.left(200);
        // A cut between the halves of a surrogate pair would leave a broken character, so the lone
        // first half goes too and 199 units remain.
        if (cut.size() > 0 && cut.back().isHighSurrogate())
            cut.chop(1);
        m_field->setPlainText(cut);
        cursor = m_field->textCursor();
        // setPlainText puts the cursor at the start, so the position saved before it is restored,
        // held within the shortened text.
        cursor.setPosition(std::min(position, static_cast<int>(cut.size())));
        m_field->setTextCursor(cursor);
    });
    label->setBuddy(m_field);
    layout->addWidget(m_field);
    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    QPushButton *cancel = makeButton(drawingText::cancel(), u"drawing-text-cancel"_s, false, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    QPushButton *saveButton = makeButton(drawingText::save(), u"drawing-text-save"_s, true, this);
    connect(saveButton, &QPushButton::clicked, this, &DrawingTextDialog::save);
    actions->addWidget(saveButton);
    layout->addLayout(actions);
    m_field->setFocus();
}

QString DrawingTextDialog::enteredText() const
{
    return m_field->toPlainText().trimmed();
}

// Blank text keeps the dialog open without a message. The test uses the same trimmed text that
// promptForText returns.
void DrawingTextDialog::save()
{
    if (enteredText().isEmpty())
        return;
    done(QDialog::Accepted);
}

QCoro::Task<std::optional<QString>> promptForText(QWidget *anchor, QString initial)
{
    auto *dialog = new DrawingTextDialog(initial);
    QPointer<DrawingTextDialog> guard(dialog);
    const int code = co_await runDrawingDialog(dialog, anchor);
    // The guard is checked as well as the code, since the text is read from the dialog itself.
    if (code != QDialog::Accepted || !guard)
        co_return std::nullopt;
    co_return guard->enteredText();
}

} // namespace vantorel
