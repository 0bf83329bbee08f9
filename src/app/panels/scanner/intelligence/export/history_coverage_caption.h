#pragma once

#include <QWidget>

#include "panels/scanner/intelligence/export/scanner_export.h"

class QLabel;

namespace vantorel {

// The export header shown in the controls' place while an image is captured.
class HistoryCoverageCaptionView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryCoverageCaptionView)
public:
    explicit HistoryCoverageCaptionView(QWidget *parent = nullptr);
    void setCaption(const HistoryCoverageCaption &caption);

private:
    QLabel *m_title;
    QLabel *m_details;
    QLabel *m_coverage;
};

} // namespace vantorel
