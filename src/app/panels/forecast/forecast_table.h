#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "panels/forecast/forecast_table_layout.h"

class QScrollArea;
class QScrollBar;

namespace vantorel {

class ForecastTablePart;

// A forecast block's table: a first column of row labels that stays in place and value columns
// that scroll sideways as one block when they do not fit. Each part is one painted widget; row
// heights follow the tallest wrapped text of the row. A table's sideways offset is remembered by
// its id, so a rebuilt table comes back where it was.
class ForecastTable final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastTable)
public:
    ForecastTable(QString id, QString firstColumnTitle, QStringList columnTitles, QList<ForecastTableRow> rows,
                  QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The header row followed by the body rows.
    const QList<ForecastTableRow> &allRows() const { return m_rows; }
    const QStringList &columnTitles() const { return m_titles; }
    ForecastColumns columns() const { return m_columns; }
    const QList<double> &rowHeights() const { return m_heights; }
    // None until the values first need to scroll sideways.
    QScrollArea *valuesScroll() const { return m_scroll; }
    QScrollBar *horizontalBar() const;
    ForecastTablePart *metricsPart() const { return m_metrics; }
    ForecastTablePart *valuesPart() const { return m_values; }
    // Lays the table out for the width; what a resize does.
    void relayout(int width);
    // Text scale at the base size; the painted fonts.
    double textScale() const;
    QFont cellFont(bool bold) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    double heightAt(int width, QList<double> *heights, ForecastColumns *columns) const;
    void ensureScroll();

    QString m_id;
    QStringList m_titles;
    QList<ForecastTableRow> m_rows;
    ForecastColumns m_columns;
    QList<double> m_heights;
    ForecastTablePart *m_metrics = nullptr;
    ForecastTablePart *m_values = nullptr;
    QScrollArea *m_scroll = nullptr;
    int m_laidOutWidth = -1;
    double m_laidOutScale = 0;
    mutable QHash<int, int> m_heightsByWidth; // at m_heightsScale
    mutable double m_heightsScale = 0;
    bool m_restoring = false; // offsets moved by a layout are not the user's
};

// One of the table's two painted parts: the first column, or the value columns.
class ForecastTablePart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastTablePart)
public:
    ForecastTablePart(const ForecastTable &table, bool values, QWidget *parent = nullptr);
    bool showsValues() const { return m_values; }
    int rowCount() const;
    int columnCount() const;
    // The cell at a point of the part, or (-1, -1).
    std::pair<int, int> cellAt(QPoint point) const;
    QRect cellRect(int row, int column) const;
    QString cellText(int row, int column) const;
    QString cellAccessibleText(int row, int column) const;
    bool cellIsHeader(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    const ForecastTable &m_table;
    bool m_values;
};

} // namespace vantorel
