#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "foundation/widgets/glyph.h"

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QToolButton;

namespace vantorel {

struct RailRow
{
    QString id;
    QString title;
    Glyph icon = Glyph::InsightsOutlined;
    bool pinnable = false;
    bool operator==(const RailRow &) const = default;
};

struct RailGroup
{
    QString title;
    QList<RailRow> rows;
    bool operator==(const RailGroup &) const = default;
};

struct RailModel
{
    QList<RailGroup> groups;
    QString selected;
    bool expanded = false;
    QStringList pinned;
    bool operator==(const RailModel &) const = default;
};

// The side rail of the wide dashboard: sections in their groups, the current one marked, and a
// toggle between an icon strip and a titled list. It keeps no dashboard state: it draws the
// model it is given and reports what the user asks for.
class NavigationRail final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationRail)
    Q_PROPERTY(int railWidth READ railWidth WRITE setRailWidth)
public:
    static constexpr int collapsedWidth = 68;
    static constexpr int expandedWidth = 256;

    explicit NavigationRail(QWidget *parent = nullptr);

    // Rebuilds the rows only when the model differs from the last one. A change of `expanded`
    // animates the width; the first model sets it at once.
    void setModel(const RailModel &model);

    int railWidth() const { return width(); }
    void setRailWidth(int width);

Q_SIGNALS:
    void sectionChosen(const QString &id);
    void toggleRequested();
    void pinToggled(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshChrome();
    void rebuildRows(const std::optional<RailModel> &previous);
    void animateWidth(int target);

    std::optional<RailModel> m_model;
    QWidget *m_header = nullptr;
    QWidget *m_title = nullptr;
    QToolButton *m_toggle = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPropertyAnimation *m_widthAnimation = nullptr;
};

} // namespace vantorel
