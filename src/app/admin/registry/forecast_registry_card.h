#pragma once

#include <QColor>
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace vantorel {

// The header of a coin card, painted in one widget since the registry shows hundreds: the
// symbol in bold over a wrapping row of horizon chips. Enter and Space (or a click) toggle.
class ForecastRegistryCardHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryCardHeader)
public:
    struct Chip
    {
        QString text;
        QColor tone;
    };
    ForecastRegistryCardHeader(const QString &symbol, QList<Chip> chips, QWidget *parent = nullptr);

    const QList<Chip> &chips() const { return m_chips; }
    // The chip font and the width each chip takes in it, so a list can size headers it has not made.
    static QFont chipFont(const QFont &base);
    static QList<int> chipWidths(const QList<Chip> &chips, const QFont &base);
    static int heightFor(const QList<int> &chipWidths, int width, const QFont &base);
    // The same with the two line heights of the font measured once, for a list of many.
    struct LineHeights
    {
        int symbol = 0;
        int chip = 0;
    };
    static LineHeights lineHeights(const QFont &base);
    static int heightFor(const QList<int> &chipWidths, int width, const LineHeights &heights);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void toggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Lays the chips out for the width; returns the height used.
    static int place(const QList<int> &chipWidths, int width, const LineHeights &heights, QList<QRect> *rects);

    QString m_symbol;
    QList<Chip> m_chips;
};

// A horizon block's first line, painted: its title in bold, then its chips, wrapping as needed.
class ForecastRegistryChipRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryChipRow)
public:
    ForecastRegistryChipRow(const QString &title, QList<ForecastRegistryCardHeader::Chip> chips,
                            QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QList<ForecastRegistryCardHeader::Chip> &chips() const { return m_chips; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int place(int width, QList<QRect> *rects) const;

    QString m_title;
    QList<ForecastRegistryCardHeader::Chip> m_chips;
};

// Lines of plain text painted one under another: a card holds dozens, which as wrapping labels
// would be laid out again at every size question. Lines that wrap are laid out once per width;
// lines that do not (versions, events) are cut with an ellipsis when narrow.
class ForecastRegistryLines final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryLines)
public:
    enum Wrap { Cut, Wrapped };
    ForecastRegistryLines(QStringList lines, Wrap wrap, QColor colour = {}, QWidget *parent = nullptr);

    const QStringList &lines() const { return m_lines; }
    QString text() const { return m_lines.join(u'\n'); }
    bool hasHeightForWidth() const override { return m_wrap == Wrapped; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The wrapped lines' layouts at the width, made once per width.
    void layOut(int width) const;

    QStringList m_lines;
    Wrap m_wrap;
    QColor m_colour; // invalid: the theme's text colour
    mutable int m_laidOutWidth = -1;
    mutable int m_laidOutHeight = 0;
    mutable std::vector<std::unique_ptr<QTextLayout>> m_layouts;
};

// One coin of the registry: collapsed at first; its blocks are built on the first expand. It
// paints its own card face (no style-sheet frame), so its height is its header's and content's.
class ForecastRegistryCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryCard)
public:
    ForecastRegistryCard(const QJsonObject &coin, QList<ForecastRegistryCardHeader::Chip> chips,
                         QWidget *parent = nullptr);
    explicit ForecastRegistryCard(const QJsonObject &coin, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    ForecastRegistryCardHeader *header() const { return m_header; }

Q_SIGNALS:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildContent();

    QJsonObject m_coin;
    ForecastRegistryCardHeader *m_header = nullptr;
    QWidget *m_content = nullptr;
    bool m_expanded = false;
};

// The horizon objects of a coin that have an integer `horizon_minutes`, in order.
QList<QJsonObject> registryHorizonsOf(const QJsonObject &coin);
// The header chips of a coin: each horizon's text and colour.
QList<ForecastRegistryCardHeader::Chip> registryHeaderChips(const QJsonObject &coin);

} // namespace vantorel
