#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "foundation/widgets/glyph.h"

class QHBoxLayout;

namespace vantorel {

struct BottomDestination
{
    QString label;
    Glyph icon = Glyph::HomeOutlined;
    Glyph selectedIcon = Glyph::Home;
    bool operator==(const BottomDestination &) const = default;
};

// The narrow dashboard's bar of navigation groups under the page. It draws the destinations it
// is given and reports a choice; the page decides what the choice opens.
class DashboardBottomBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardBottomBar)
public:
    explicit DashboardBottomBar(QWidget *parent = nullptr);

    // Rebuilds only when the destinations or the selection differ from the last ones.
    void setModel(const QList<BottomDestination> &destinations, int selectedIndex);

Q_SIGNALS:
    void destinationChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshFonts();

    QList<BottomDestination> m_destinations;
    int m_selected = -1;
    bool m_built = false;
    QHBoxLayout *m_row = nullptr;
};

} // namespace vantorel
