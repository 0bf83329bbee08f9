#pragma once

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace vantorel {

// The scrolling body of the account screens: a 24-pixel margin and one column, centred, that
// takes the full width on a compact layout and at most maxColumnWidth otherwise.
class FormPage final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormPage)
public:
    static constexpr int kMargin = 24;

    explicit FormPage(int maxColumnWidth = 440, QWidget *parent = nullptr);

    QWidget *column() const { return m_column; }
    QVBoxLayout *columnLayout() const { return m_layout; }
    // The window's content is compact (its shorter side is below 600).
    bool isCompact() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitColumn();

    int m_maxColumnWidth;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

// A muted caption above a field; the caption is the field's buddy and accessible name.
QWidget *captionedField(QLabel *caption, QWidget *field, QWidget *parent);
QLabel *fieldCaption(QWidget *parent);

} // namespace vantorel
