#pragma once

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace vantorel {

// The scrolling body of forms and lists: a 24-pixel margin and one column, centred, at most
// maxColumnWidth wide whatever the window's shape, so lines stay readable on wide windows.
class FormPage final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormPage)
public:
    static constexpr int kMargin = 24;
    static constexpr int kReadableWidth = 560;

    explicit FormPage(int maxColumnWidth = kReadableWidth, QWidget *parent = nullptr);

    QWidget *column() const { return m_column; }
    QVBoxLayout *columnLayout() const { return m_layout; }
    // The window's content is compact (its shorter side is below 600).
    bool isCompact() const;

private:
    QWidget *m_column = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

// A muted caption above a field; the caption is the field's buddy and accessible name.
QWidget *captionedField(QLabel *caption, QWidget *field, QWidget *parent);
QLabel *fieldCaption(QWidget *parent);

} // namespace vantorel
