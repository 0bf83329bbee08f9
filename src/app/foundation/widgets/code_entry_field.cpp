/*
 * Makes six line edits act as one code input. A change in a box goes to onBoxChanged(), which
 * spreads the digits, moves the focus and reports the joined code; Backspace in an empty box is
 * caught by the event filter, which clears the box before it and reports as well. While the field
 * writes to its own boxes, m_rewriting mutes their change signals, and rememberTexts() has to
 * follow so that the next comparison starts from what the boxes show.
 */
#include "foundation/widgets/code_entry_field.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString digitsOf(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        // The explicit range drops digits of other scripts, which QChar::isDigit() would let
        // through.
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

// Drops every character but 0 to 9 before the change reaches the box, so a pasted "12-34 56"
// arrives as "123456".
class DigitsOnlyValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        // The cursor moves back by the characters dropped before it: "12-34" with pos 4 has three
        // digits in "12-3", so pos becomes 3.
        const QString before = input.left(pos);
        input = digitsOf(input);
        pos = static_cast<int>(digitsOf(before).size());
        // Empty text is acceptable too, so Enter moves on even from an empty box.
        return Acceptable;
    }
};
} // namespace

CodeEntryField::Geometry CodeEntryField::geometryFor(double width)
{
    Geometry geometry;
    geometry.gap = width >= 300 ? 8 : 6;
    // A width of 300 gives (300 - 40) / 6 = 43.3, which applyGeometry() rounds down to 43; 400
    // gives 60, cut to 48. At 246 the gap is 6 and the boxes are exactly 36, the width
    // minimumSizeHint() asks for.
    geometry.boxWidth = std::clamp((width - 5 * geometry.gap) / kLength, 36.0, 48.0);
    return geometry;
}

CodeEntryField::CodeEntryField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_row(new QHBoxLayout(this))
{
    setObjectName(u"code_entry_field"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addStretch(1);
    auto *validator = new DigitsOnlyValidator(this);
    for (int i = 0; i < kLength; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(u"code_entry_box_"_s + QString::number(i + 1));
        // The boxes get no maximum length: a limit of one would cut a pasted code before
        // onBoxChanged() could spread it.
        box->setValidator(validator);
        box->setAlignment(Qt::AlignCenter);
        box->setInputMethodHints(Qt::ImhDigitsOnly);
        box->setTextMargins(0, 0, 0, 0);
        box->setStyleSheet(u"QLineEdit { padding: 14px 0px; }"_s);
        QFont font = box->font();
        font.setPointSizeF(font.pointSizeF() * 1.6);
        box->setFont(font);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString &value) { onBoxChanged(i, value); });
        // Enter moves on from boxes 1 to 5; box 6 is the last.
        if (i < kLength - 1)
            connect(box, &QLineEdit::returnPressed, this, [this, i] { m_boxes.at(std::size_t(i + 1))->setFocus(); });
        m_boxes.at(static_cast<std::size_t>(i)) = box;
        m_row->addWidget(box);
    }
    m_row->addStretch(1);
    // Both calls walk over m_boxes, whose pointers are null until the loop has filled them.
    setInputEnabled(m_options.enabled);
    applyGeometry();
}

void CodeEntryField::setInputEnabled(bool enabled)
{
    m_options.enabled = enabled;
    for (QLineEdit *box : m_boxes)
        box->setEnabled(enabled);
}

QSize CodeEntryField::sizeHint() const
{
    return {kLength * 48 + 5 * 8, kBoxHeight};
}

QSize CodeEntryField::minimumSizeHint() const
{
    return {kLength * 36 + 5 * 6, kBoxHeight};
}

void CodeEntryField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyGeometry();
}

void CodeEntryField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Waits until the event loop runs again after the show event. Only the first showing does
    // this, so a later one does not pull the focus back to the first box.
    QTimer::singleShot(0, this, [this] {
        if (m_options.enabled)
            m_boxes.front()->setFocus(Qt::OtherFocusReason);
    });
}

void CodeEntryField::applyGeometry()
{
    const Geometry geometry = geometryFor(width());
    const int boxWidth = static_cast<int>(std::floor(geometry.boxWidth));
    m_row->setSpacing(static_cast<int>(geometry.gap));
    for (QLineEdit *box : m_boxes)
        box->setFixedSize(boxWidth, kBoxHeight);
}

QString CodeEntryField::code() const
{
    QString out;
    for (const QLineEdit *box : m_boxes)
        out += box->text();
    return out;
}

void CodeEntryField::onBoxChanged(int index, const QString &value)
{
    if (m_rewriting || value == m_known.at(std::size_t(index)))
        return;
    const QString digits = digitsOf(value);
    m_rewriting = true;
    if (digits.isEmpty()) {
        m_boxes.at(std::size_t(index))->clear();
    } else if (digits.size() == 1) {
        m_boxes.at(std::size_t(index))->setText(digits);
        m_boxes.at(std::size_t(index))->setCursorPosition(1);
    } else {
        // Clears from this box on, so a short paste leaves no old digits behind it. "1234" pasted
        // into index 3 fills the last three boxes with 1, 2 and 3 and drops the 4. Typing a second
        // digit into a filled box comes this way too.
        for (int i = index; i < kLength; ++i)
            m_boxes.at(std::size_t(i))->clear();
        for (int i = 0; i < digits.size() && index + i < kLength; ++i) {
            QLineEdit *box = m_boxes.at(std::size_t(index + i));
            box->setText(digits.at(i));
            box->setCursorPosition(1);
        }
    }
    m_rewriting = false;
    rememberTexts();

    int firstEmpty = -1;
    for (int i = 0; i < kLength && firstEmpty < 0; ++i) {
        if (m_boxes.at(std::size_t(i))->text().isEmpty())
            firstEmpty = i;
    }
    if (code().size() == kLength) {
        // A complete code takes the focus out of the field.
        for (QLineEdit *box : m_boxes) {
            if (box->hasFocus())
                box->clearFocus();
        }
    } else if (!digits.isEmpty()) {
        // Goes to the first gap in the whole row, not to the next box: with only boxes 1 and 3
        // filled, it is box 2. After a deletion the focus stays where it is.
        m_boxes.at(std::size_t(firstEmpty < 0 ? kLength - 1 : firstEmpty))->setFocus(Qt::OtherFocusReason);
    }
    // Comes last, so the callbacks find the texts and the focus settled.
    report();
}

void CodeEntryField::rememberTexts()
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_known.at(i) = m_boxes.at(i)->text();
}

void CodeEntryField::report()
{
    // Joined once, so both callbacks get the same code even if the first one changes the field.
    const QString joined = code();
    if (m_options.onChanged)
        m_options.onChanged(joined);
    if (joined.size() == kLength && m_options.onCompleted)
        m_options.onCompleted(joined);
}

bool CodeEntryField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // A held key is left to the box itself, so it cannot run back through the row and wipe the
    // code.
    if (key->key() != Qt::Key_Backspace || key->isAutoRepeat())
        return false;
    const auto found = std::find(m_boxes.begin(), m_boxes.end(), watched);
    if (found == m_boxes.end())
        return false;
    const auto index = static_cast<int>(found - m_boxes.begin());
    // A filled box deletes its own digit, and the first box has none before it.
    if (index == 0 || !(*found)->text().isEmpty() || !m_options.enabled)
        return false;
    QLineEdit *previous = m_boxes.at(std::size_t(index - 1));
    // Without the flag, clear() would run onBoxChanged() and the owner would hear the change
    // twice.
    m_rewriting = true;
    previous->clear();
    m_rewriting = false;
    rememberTexts();
    previous->setFocus(Qt::OtherFocusReason);
    report();
    return true;
}

} // namespace vantorel
