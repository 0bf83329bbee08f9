#pragma once

#include <memory>

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include "chart/drawings/fibonacci_settings_editor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

namespace vantorel {

// Edits one Fibonacci drawing in three tabs (style and levels, anchors, visibility) with a live
// preview on the chart. From 700 px it stands at the window's right edge, below that it is a
// full-height sheet that a drag down closes.
class FibonacciSettingsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FibonacciSettingsDialog)
public:
    static constexpr int kDialogFromWidth = 700;
    static constexpr int kDialogWidth = 560;
    static constexpr double kDialogHeightShare = 0.88;

    FibonacciSettingsDialog(ChartDrawingController &controller, const ChartDrawing &drawing, FibonacciCandles candles,
                            const QString &userTimeZone, QWidget *parent = nullptr);
    ~FibonacciSettingsDialog() override;

    FibonacciSettingsEditor &editor() { return *m_editor; }
    bool showsError() const { return m_showError; }
    bool isSheet() const { return m_sheet; }
    // Places itself over the window: a dialog on the right from 700 px, else a sheet.
    void placeOver(QWidget *window);
    QCoro::Task<> save();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildStyleTab();
    void buildAnchorsTab();
    void buildVisibilityTab();
    void rebuildStyleTab();
    void rebuildVisibilityTab();
    void fillAnchorFields();
    void readAnchorFields();
    void markInvalidFields();
    QCheckBox *switchRow(QVBoxLayout *layout, const QString &key, const QString &text, bool on,
                         std::function<void(bool)> changed);

    std::unique_ptr<FibonacciSettingsEditor> m_editor;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_styleTab = nullptr;
    QWidget *m_visibilityTab = nullptr;
    QLineEdit *m_price[2] = {nullptr, nullptr};
    QLineEdit *m_date[2] = {nullptr, nullptr};
    QLabel *m_priceError[2] = {nullptr, nullptr};
    QLabel *m_dateError[2] = {nullptr, nullptr};
    QList<QLineEdit *> m_ratioFields;
    QList<QLabel *> m_ratioErrors;
    QLabel *m_error = nullptr;
    QCheckBox *m_lock = nullptr;
    bool m_showError = false;
    bool m_sheet = false;
    bool m_saving = false;
    std::optional<QPoint> m_dragFrom;
};

// Opens the settings for a Fibonacci drawing the controller holds, unless another preview is
// showing; clears the preview when the dialog closes.
QCoro::Task<> openFibonacciSettingsDialog(QWidget *anchor, ChartDrawingController &controller,
                                          const ChartDrawing &drawing, FibonacciCandles candles, QString userTimeZone);

} // namespace vantorel
