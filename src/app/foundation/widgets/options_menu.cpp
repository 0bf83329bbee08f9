#include "foundation/widgets/options_menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "foundation/widgets/selector_chip.h"
#include "foundation/settings/theme_apply.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kRowHeight = 48;
// Disabled entries fade as disabled text does.
constexpr qreal kDisabledOpacity = 0.38;
constexpr char kMenuName[] = "selector-options-menu";
} // namespace

std::optional<QVariant> showOptionsMenu(const QVariant &current, const QList<SelectorOption> &options, QWidget *anchor)
{
    if (!anchor || options.isEmpty())
        return std::nullopt;
    // Parented to the window so that it takes the theme; owned by us, and gone with the window
    // should the window close while the menu is open.
    QPointer<QMenu> menu = new QMenu(anchor->window());
    menu->setObjectName(QString::fromLatin1(kMenuName));
    menu->setFont(compactLabelFont(anchor));
    QColor disabled = appliedTheme().onSurface;
    disabled.setAlphaF(kDisabledOpacity);
    menu->setStyleSheet(u"QMenu::item { min-height: %1px; padding: 0px 24px 0px 8px; }"
                        "QMenu::item:disabled { color: %2; }"_s.arg(kRowHeight)
                            .arg(disabled.name(QColor::HexArgb)));
    menu->setMinimumWidth(anchor->width());
    QAction *active = nullptr;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const SelectorOption &option = options.at(i);
        QAction *action = menu->addAction(option.label);
        action->setObjectName(option.key);
        action->setData(int(i));
        action->setCheckable(true);
        action->setChecked(option.value == current);
        action->setEnabled(option.enabled);
        if (option.enabled && (!active || option.value == current))
            active = action;
    }
    // Keys start from the current entry.
    if (active)
        menu->setActiveAction(active);
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
    QAction *chosen = menu->exec(below);
    std::optional<QVariant> value;
    if (chosen && chosen->isEnabled())
        value = options.at(chosen->data().toInt()).value;
    delete menu.data();
    return value;
}

} // namespace vantorel
