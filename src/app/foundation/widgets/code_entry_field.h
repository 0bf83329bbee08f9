#pragma once

#include <array>
#include <functional>

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;

namespace vantorel {

// The input of a six-digit one-time code: six one-digit boxes. Focus moves from box to box as
// the user types, deletes or pastes; the owner hears the joined code after every change and once
// more when all six boxes are filled. It has no text of its own and is never filled from outside.
class CodeEntryField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeEntryField)
public:
    static constexpr int kLength = 6;
    static constexpr int kBoxHeight = 56;

    struct Options
    {
        std::function<void(const QString &)> onChanged;
        std::function<void(const QString &)> onCompleted; // optional
        bool enabled = true;
    };

    // Gap between the boxes and the width of each for the width granted to the field.
    struct Geometry
    {
        double gap = 8;
        double boxWidth = 48;
    };
    static Geometry geometryFor(double width);

    explicit CodeEntryField(Options options, QWidget *parent = nullptr);

    // A disabled field takes no input and keeps showing its digits.
    void setInputEnabled(bool enabled);
    // The boxes, for tests and keyboard traversal.
    QLineEdit *box(int index) const { return m_boxes.at(static_cast<std::size_t>(index)); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onBoxChanged(int index, const QString &value);
    QString code() const;
    void report();
    void rememberTexts();
    void applyGeometry();

    Options m_options;
    std::array<QLineEdit *, kLength> m_boxes{};
    // The texts as last handled: the input filter may turn a typed letter into a "change" to the
    // same empty text, which is no change at all.
    std::array<QString, kLength> m_known{};
    QHBoxLayout *m_row = nullptr;
    bool m_rewriting = false;
    bool m_shownOnce = false;
};

} // namespace vantorel
