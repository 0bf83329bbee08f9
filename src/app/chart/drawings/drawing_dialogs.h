#pragma once

#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QToolButton;
class QWidget;

namespace vantorel {

// Shows the dialog window-modal over the anchor's window and waits for it to close; the dialog
// is deleted afterwards. Without an anchor it answers Rejected at once.
QCoro::Task<int> runDrawingDialog(QDialog *dialog, QWidget *anchor);

// The colour picker of the drawings: 70 swatches (and the colour shown, when it is none of
// them), a hex field and an opacity slider. It gives the ARGB colour back on Save.
class DrawingColorPanel final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingColorPanel)
public:
    static constexpr int kContentWidth = 340;

    explicit DrawingColorPanel(qint64 initial, QWidget *parent = nullptr);

    qint64 selectedRgb() const { return m_rgb; }
    double opacity() const { return m_opacity; }
    qint64 resultColor() const;
    int swatchColumns() const { return m_columns; }
    // Save: validates the hex field, then closes with the result colour.
    void save();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildSwatches();
    void refresh();
    void pickSwatch(qint64 color);
    void validate();

    qint64 m_rgb = 0;
    double m_opacity = 1;
    int m_columns = 10;
    QWidget *m_preview = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QSlider *m_slider = nullptr;
    QLineEdit *m_hex = nullptr;
    QLabel *m_hexError = nullptr;
};

// The colour, or none when the panel was cancelled or closed.
QCoro::Task<std::optional<qint64>> pickDrawingColor(QWidget *anchor, qint64 color);

// Three lines of text, at most 200 UTF-16 units; Save needs some text after trimming.
class DrawingTextDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingTextDialog)
public:
    explicit DrawingTextDialog(const QString &initial, QWidget *parent = nullptr);
    QString enteredText() const;
    void save();

private:
    QPlainTextEdit *m_field = nullptr;
};

// The trimmed text, or none when cancelled.
QCoro::Task<std::optional<QString>> promptForText(QWidget *anchor, QString initial = {});

} // namespace vantorel
