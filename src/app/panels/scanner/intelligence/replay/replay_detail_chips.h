#pragma once

#include <functional>

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include "panels/scanner/intelligence/replay/replay_event_texts.h"

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

// The selected reading's ten detail chips, painted in one strip. Normally one row that scrolls
// sideways, followed by the record button when the reading has an id; while an image is
// captured the chips wrap onto as many lines as they need and there is no button.
class ReplayDetailChips final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplayDetailChips)
public:
    explicit ReplayDetailChips(std::function<void()> openRecord, QWidget *parent = nullptr);
    ~ReplayDetailChips() override;

    void setChips(const QList<ReplayChip> &chips, bool hasRecord, bool capturing);
    QStringList chipTexts() const;
    // Each chip's place in this widget.
    QList<QRect> chipRects() const;
    QToolButton *recordButton() const { return m_record; }
    bool wraps() const { return m_capturing; }

private:
    class Strip;

    Strip *m_strip;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QToolButton *m_record;
    bool m_capturing = false;
    bool m_fresh = true;
};

} // namespace vantorel
