#pragma once

#include <QStaticText>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace vantorel {

// The selected reading's card: inline, one line across the full width that scrolls sideways; or
// floating over the chart, at most 10 lines ending in an ellipsis. Both on the surface colour at
// 94 % opacity with a 1 px outline and corners of radius 8.
class ReplayEventCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplayEventCard)
public:
    enum class Form { Inline, Floating };

    explicit ReplayEventCard(Form form, QWidget *parent = nullptr);

    void setText(const QString &text);
    // The floating card's width: its lines are cut to it.
    void setCardWidth(int width);
    const QString &text() const { return m_text; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clamp(int width);

    Form m_form;
    QString m_text;
    // The floating form's lines, cut and shaped once per text or width.
    QStaticText m_lines;
    int m_linesWidth = -1;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_line = nullptr;
};

} // namespace vantorel
