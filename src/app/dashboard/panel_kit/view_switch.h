#pragma once

#include <functional>

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "foundation/widgets/glyph.h"

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace vantorel {

struct ViewSwitchOption
{
    QVariant value;
    Glyph icon;
    QString label;
};

// The style of segmented tool buttons (property segmented, segmentEdge first/middle/last/only) in
// the applied theme.
QString segmentedButtonSheet(int padding, int minimumHeight);

// The segmented switch between a panel's views. Labels show from 360 pixels of its own width;
// narrower, the icons stand alone with the label as their tooltip. Selecting a segment only
// reports the value; the selection moves when the panel passes the new current value back.
class ViewSwitch final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewSwitch)
public:
    static constexpr int kLabelWidth = 360;

    ViewSwitch(const QString &key, QList<ViewSwitchOption> options, const QVariant &current,
               std::function<void(const QVariant &)> onChanged, QWidget *parent = nullptr);

    void setCurrent(const QVariant &current);
    // The segments' labels in option order, for a language change; a missing one stays.
    void setLabels(const QStringList &labels);
    QVariant current() const { return m_current; }
    bool showsLabels() const { return m_showsLabels; }
    int count() const { return int(m_options.size()); }
    QAbstractButton *segment(int index) const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void choose(int index);
    void showLabels(bool show);
    void restyle();

    QList<ViewSwitchOption> m_options;
    QVariant m_current;
    std::function<void(const QVariant &)> m_onChanged;
    QButtonGroup *m_group;
    QHBoxLayout *m_layout;
    bool m_showsLabels = false;
    mutable QSize m_iconOnlyMinimum;
};

} // namespace vantorel
