#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

namespace vantorel {

// One item of the ticker as drawn.
struct TickerEntry
{
    enum class Icon { none, up, down, premium };
    QString text;
    QColor color;
    Icon icon = Icon::none;
    bool underline = false;
    bool link = false;  // responds to taps and to the keyboard
    bool elide = false; // cut with an ellipsis when wider than the strip
};

// The ticker's scrolling row painted with one QPainter: the entries are laid out once for each
// new list and painted in eight copies shifted by the scroll offset. Tab and the arrow keys move
// between the links, Enter or Space opens one; a press holds the strip.
class AlertTickerStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertTickerStrip)
public:
    static constexpr int kCopies = 8;
    static constexpr int kSeparatorSpace = 14;
    static constexpr int kCopyGap = 64;
    static constexpr int kIconSize = 16;
    static constexpr int kIconSpace = 4;

    explicit AlertTickerStrip(QWidget *parent = nullptr);
    ~AlertTickerStrip() override;

    void setEntries(QList<TickerEntry> entries, const QFont &font);
    void setOffset(double offset);
    double offset() const { return m_offset; }
    const QList<TickerEntry> &entries() const { return m_entries; }
    // Width of one copy, gap included, and the largest offset of the row.
    int copyWidth() const { return m_copyWidth; }
    double maximumOffset() const;
    // How many layouts were made, and how many times one copy of the row was drawn into the kept
    // image (measures for tests and the benchmark).
    int layouts() const { return m_layouts; }
    int copyRenders() const { return m_copyRenders; }
    // The link the keyboard is on, -1 for none.
    int focusedEntry() const { return m_focused; }
    // The entry under a point of the widget, -1 for none.
    int entryAt(QPoint point) const;
    // The entry's place in the first copy.
    QRect entryRect(int index) const;

Q_SIGNALS:
    void activated(int index);
    void heldChanged(bool held);
    void rangeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Placed
    {
        int x = 0; // within a copy
        int width = 0;
        QString shown;
    };
    void layoutEntries();
    // One copy of the row, drawn once for each layout: a scroll step only places it again.
    const QImage &copyImage();
    int nextLink(int from, int step) const;
    void focusEntry(int index);
    void bringIntoView(int index);

    QList<TickerEntry> m_entries;
    QList<Placed> m_placed;
    QFont m_font;
    QList<int> m_separators; // x of each "|" within a copy
    int m_separatorWidth = 0;
    int m_copyWidth = 0;
    double m_offset = 0;
    int m_layouts = 0;
    int m_copyRenders = 0;
    QImage m_copy;
    bool m_copyStale = true;
    int m_focused = -1;
    int m_pressed = -1;
};

} // namespace vantorel
