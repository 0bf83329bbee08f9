#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vantorel {

class AppChip;

// A short status word in a tone colour: emphasised, a small tinted chip; otherwise bold small
// text in the tone, on one line, ending in an ellipsis when space is short.
class StatusLabel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusLabel)
public:
    StatusLabel(const QString &text, const QColor &tone, bool emphasised = false, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    const QColor &tone() const { return m_tone; }
    bool isEmphasised() const { return m_chip != nullptr; }
    // The chip that shows an emphasised label; null otherwise.
    AppChip *chip() const { return m_chip; }

    QFont textFont() const;
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_text;
    QColor m_tone;
    AppChip *m_chip = nullptr;
};

} // namespace vantorel
