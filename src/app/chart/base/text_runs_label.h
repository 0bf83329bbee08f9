#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

class QTextLayout;

namespace vantorel {

// One piece of a readout line: its own text, colour and weight.
struct TextRun
{
    QString text;
    std::optional<QColor> colour;
    QFont::Weight weight = QFont::Normal;
    // Point size; none keeps the label's font size.
    std::optional<qreal> pointSize;

    bool operator==(const TextRun &) const = default;
};

// Paints runs of plain text in one line cut with an ellipsis, or wrapped to at most maxLines
// (the last line cut with an ellipsis). Outside text never passes through rich text here.
class TextRunsLabel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextRunsLabel)
public:
    explicit TextRunsLabel(QWidget *parent = nullptr);

    void setRuns(QList<TextRun> runs);
    const QList<TextRun> &runs() const { return m_runs; }
    QString text() const;
    // 1 keeps one line with an ellipsis; more wraps.
    void setMaxLines(int maxLines);
    int maxLines() const { return m_maxLines; }

    // Keeps the first run (a panel's name) whole when the label is squeezed; the rest is cut.
    void setKeepsFirstRun(bool keeps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lines laid out at this width, at most maxLines; true when text was left over.
    bool layOut(QTextLayout &layout, qreal width) const;
    QFont runFont(const TextRun &run) const;

    QList<TextRun> m_runs;
    int m_maxLines = 1;
    bool m_keepsFirstRun = false;
};

} // namespace vantorel
