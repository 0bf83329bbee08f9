#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace vantorel {

class ControlsSummaryButton;

// The one bar that stands for a panel's controls on a narrow panel: the quick-pick chips in a
// scrolling row with a tune button, or, without chips, a tappable line with the title and the
// summary. Either way the open control carries the key and emits opened().
class CollapsedControlsBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollapsedControlsBar)
public:
    // Takes the chips and the trailing element over.
    CollapsedControlsBar(const QString &key, const QString &title, const QString &summary, QList<QWidget *> chips,
                         QWidget *trailing, QMargins outerSpacing, QWidget *parent = nullptr);

    void setSummary(const QString &summary);
    // The control that opens the full controls.
    QAbstractButton *openControl() const;
    bool showsChips() const { return m_toggle != nullptr; }

Q_SIGNALS:
    void opened();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle();

    QMargins m_outer;
    QScrollArea *m_row = nullptr;
    QToolButton *m_toggle = nullptr;
    ControlsSummaryButton *m_line = nullptr;
};

} // namespace vantorel
