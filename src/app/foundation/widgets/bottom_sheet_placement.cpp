/*
 * Sizes a dialog and moves it to the bottom of its parent's window, on each show and each layout
 * request. An event filter object parented to the dialog does the work; it only watches and lets
 * the events through.
 */
#include "foundation/widgets/bottom_sheet_placement.h"

#include <algorithm>

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>

namespace vantorel {
namespace {
constexpr int kMaxWidth = 560;
constexpr double kMaxHeightShare = 0.85;

class BottomPlacement final : public QObject
{
public:
    BottomPlacement(QDialog *sheet, QScrollArea *scroll)
        : QObject(sheet)
        , m_sheet(sheet)
        , m_scroll(scroll)
    {
        sheet->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_sheet && (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
            place();
        return false;
    }

private:
    void place()
    {
        const QWidget *window = m_sheet->parentWidget() ? m_sheet->parentWidget()->window() : nullptr;
        // Changing the sheet's size below can ask for placement again; the flag stops the nested
        // call.
        if (!window || m_placing)
            return;
        m_placing = true;
        const QRect area = window->geometry();
        const int width = std::min(area.width(), kMaxWidth);
        const int limit = int(area.height() * kMaxHeightShare);
        QWidget *body = m_scroll->widget();
        // The layout's height with the scroll area's hint swapped for the body's full height at
        // this width. Layout 300, scroll area 200 and body 500 give 600; in a window 600 high the
        // limit is 510, so the body scrolls.
        const int wanted = m_sheet->layout()->sizeHint().height() - m_scroll->sizeHint().height()
                           + (body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height());
        const int height = std::min(wanted, limit);
        m_sheet->setMaximumHeight(limit);
        m_sheet->setGeometry(area.x() + (area.width() - width) / 2, area.y() + area.height() - height, width, height);
        m_placing = false;
    }

    QDialog *m_sheet;
    QScrollArea *m_scroll;
    bool m_placing = false;
};
} // namespace

void placeAtWindowBottom(QDialog *sheet, QScrollArea *scroll)
{
    new BottomPlacement(sheet, scroll);
}

} // namespace vantorel
