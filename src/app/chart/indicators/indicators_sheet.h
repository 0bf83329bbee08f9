#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;

namespace vantorel {

class IndicatorSelection;

// The Indicators sheet: the chart-style presets, then every offered indicator in its group with
// its on/off box, its names and help, and a pin for the shortcut bar. Every change is applied at
// once; the content is made afresh from the selection after each one. Escape, a click outside
// and "Done" all just close it.
class IndicatorsSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndicatorsSheet)
public:
    explicit IndicatorsSheet(IndicatorSelection &selection, QWidget *parent = nullptr);
    ~IndicatorsSheet() override;

    void rebuild();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *presetSelector(QWidget *parent);
    QWidget *settingRow(const QString &id, bool pinLimitReached, QWidget *parent);

    IndicatorSelection &m_selection;
    QScrollArea *m_scroll = nullptr;
    bool m_watchingOutside = false;
};

// Opens the sheet over the window and completes when it is closed.
QCoro::Task<> openIndicatorsDialog(IndicatorSelection &selection);

} // namespace vantorel
