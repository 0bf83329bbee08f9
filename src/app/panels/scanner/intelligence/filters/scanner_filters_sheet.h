#pragma once

#include <functional>

#include <QWidget>

#include "panels/scanner/intelligence/filters/intelligence_filters.h"

class QComboBox;
class QDialog;
class QLabel;
class QSlider;

namespace vantorel {

// The body of the "Scanner filters" sheet. It keeps its own five values from the state at the
// opening; only Apply hands them on.
class ScannerFiltersBody final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerFiltersBody)
public:
    explicit ScannerFiltersBody(const ScannerFilterValues &start, QWidget *parent = nullptr);

    const ScannerFilterValues &values() const { return m_values; }
    // "Clear filters": the defaults, in the sheet only.
    void clear();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void show(const ScannerFilterValues &values);
    QComboBox *field(const QString &key, const QString &label, const QList<FilterChoice> &choices,
                     std::function<void(const QVariant &)> onChosen);

    ScannerFilterValues m_values;
    QComboBox *m_direction = nullptr;
    QComboBox *m_event = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_limit = nullptr;
    QLabel *m_confidenceLabel = nullptr;
    QSlider *m_confidence = nullptr;
    bool m_focused = false;
};

// The sheet as a modal dialog ("scanner-filters") at the bottom of its window: its body, then
// Clear filters, Cancel and Apply. Apply hands the sheet's values to `apply` and closes it.
QDialog *buildScannerFiltersSheet(const ScannerFilterValues &start,
                                  std::function<void(const ScannerFilterValues &)> apply);

} // namespace vantorel
