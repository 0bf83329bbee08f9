#pragma once

#include <optional>

#include <QRectF>
#include <QStringList>
#include <QWidget>

#include "panels/scanner/intelligence/rotation/rotation_map_model.h"

namespace vantorel {

// The coins of the Rotation Map, one painted label per row under a blank header, at most two
// lines each with an ellipsis.
class RotationSymbolColumn final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RotationSymbolColumn)
public:
    explicit RotationSymbolColumn(QWidget *parent = nullptr);

    void setSymbols(const QStringList &symbols, const RotationMapMetrics &metrics);
    // The label box of a coin in this widget; none for a coin not shown.
    std::optional<QRectF> labelRect(const QString &symbol) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_symbols;
    RotationMapMetrics m_metrics;
};

} // namespace vantorel
