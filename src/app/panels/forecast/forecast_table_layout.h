#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

namespace vantorel {

struct ForecastTableCell
{
    QString text;
    std::optional<QColor> color;
    bool bold = false;
    std::optional<QString> semanticsLabel;
    QString key;
    friend bool operator==(const ForecastTableCell &, const ForecastTableCell &) = default;
};

struct ForecastTableRow
{
    QString label;
    QList<ForecastTableCell> cells;
    bool emphasised = false;
    friend bool operator==(const ForecastTableRow &, const ForecastTableRow &) = default;
};

// The columns of a table W wide at text scale s with n value columns: a first column of 28 % of
// W within 110..250 × s but never above 48 % of W, the values sharing the rest at 170 × s each
// at least (one column takes it all).
struct ForecastColumns
{
    double first = 0;
    double column = 0;
    double valuesWidth = 0;
    bool scrolls = false;
};
ForecastColumns forecastColumns(double width, double textScale, int columns);

// Heights of wrapped texts, kept by text, width and font: a table laid out again at the same
// width measures nothing, and a text that fits on one line is measured once at any width.
class ForecastTextHeights final
{
public:
    // The height of the text wrapped within the width (at least 1).
    double height(const QString &text, double width, const QFont &font);
    int measurements() const { return m_measurements; }
    void clear();

private:
    struct FontEntry
    {
        double lineHeight = 0;
        double widestCharacter = 0;
        QHash<QString, double> naturalWidths;
        QHash<QString, double> wrapped; // text + '\x1f' + width
    };
    FontEntry &entryFor(const QFont &font);

    QHash<QString, FontEntry> m_fonts;
    QList<std::pair<QFont, QString>> m_recentFonts; // font, its key
    int m_measurements = 0;
};

// The tallest of the label at `first` and the cells at `column`, wrapped within 12 less than
// each, plus 14.
double forecastRowHeight(ForecastTextHeights &heights, const ForecastTableRow &row, bool emphasised,
                         const ForecastColumns &columns, const QFont &regular, const QFont &bold);

// What a reader hears for a value cell: its own label, else "row label: text" in body rows.
QString forecastCellSemantics(const ForecastTableRow &row, const ForecastTableCell &cell, bool headerRow);

} // namespace vantorel
