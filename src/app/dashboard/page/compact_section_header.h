#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "foundation/widgets/glyph.h"

class QComboBox;
class QHBoxLayout;

namespace vantorel {

class PinButton;

struct HeaderEntry
{
    QString id;
    QString title;
    Glyph icon = Glyph::InsightsOutlined;
    bool operator==(const HeaderEntry &) const = default;
};

// The narrow dashboard's band over a section: a drop-down of the sections of its group, named
// by the selected id (a new selection is a new drop-down), and the pin button when the section
// can be pinned. `sectionChosen` fires only when the user picks another entry.
class CompactSectionHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompactSectionHeader)
public:
    explicit CompactSectionHeader(QWidget *parent = nullptr);

    // Rebuilds only when something differs from the last model.
    void setModel(const QList<HeaderEntry> &entries, const QString &selected, bool pinnable, bool pinned);
    QComboBox *comboBox() const;

Q_SIGNALS:
    void sectionChosen(const QString &id);
    void pinToggled(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void choose(int index);

    QList<HeaderEntry> m_entries;
    QString m_selected;
    bool m_pinnable = false;
    bool m_pinned = false;
    int m_selectedIndex = -1;
    bool m_built = false;
    QHBoxLayout *m_row = nullptr;
    QPointer<QComboBox> m_combo;
    QPointer<PinButton> m_pin;
};

} // namespace vantorel
