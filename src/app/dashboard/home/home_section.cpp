/*
 * Lays out the home page: a strip of shortcut chips for the pinned sections, or a hint when
 * nothing is pinned, above a brief widget supplied by the caller. Each page state change runs
 * render, which reads the pinned ids and hands the strip's slot a key and a builder. A chip click
 * goes back to the page state as a section switch. The brief is added once in the constructor, and
 * render never touches it.
 */
#include "dashboard/home/home_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_sections.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;

namespace vantorel {

HomeSection::HomeSection(DashboardPageState &state, QWidget *briefHost, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(u"dashboard-home"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_strip = new KeyedSlot(this);
    column->addWidget(m_strip);
    // The brief is optional. Adding it to this layout reparents it, so from then on the section
    // owns it and deletes it.
    if (briefHost)
        column->addWidget(briefHost);
    // Later changes arrive by signal; the first strip comes from the direct call that follows.
    connect(&m_state, &DashboardPageState::changed, this, &HomeSection::render);
    render();
}

void HomeSection::render()
{
    const QStringList chips = m_state.pinnedChips();
    // The ids in their pinned order plus the language: pins a and b in English give "a,b|en", and
    // swapping them gives "b,a|en". With no pins the key is just "|en".
    const QString key = chips.join(u',') + u'|' + pickText(u"en", u"ms", u"zh", u"zh_Hant");
    // The ids are captured by copy, so the strip is built from the same list that made the key.
    m_strip->setContent(key, [this, chips]() -> QWidget * {
        const ThemeTokens &theme = appliedTheme();
        if (chips.isEmpty()) {
            auto *hint = new QWidget();
            hint->setObjectName(u"pinned-widgets-hint"_s);
            auto *row = new QHBoxLayout(hint);
            row->setContentsMargins(4, 4, 4, 4);
            auto *icon = new QLabel(hint);
            icon->setPixmap(glyphIcon(Glyph::PushPinOutlined, theme.onSurfaceVariant).pixmap(18, 18));
            auto *text = new QLabel(pickText(u"Pin the widgets you use most with 📌 to open them from here.",
                                             u"Semat widget yang paling kerap anda guna dengan 📌 untuk membukanya dari sini.",
                                             u"用 📌 固定最常用的小组件，即可从这里打开。",
                                             u"用 📌 固定最常用的小工具，即可從這裡開啟。"),
                                    hint);
            // Wrapping, together with the stretch factor below, lets the sentence fold beside the
            // pin icon instead of forcing the page wider.
            text->setWordWrap(true);
            QFont small = text->font();
            small.setPointSizeF(small.pointSizeF() * 0.9);
            text->setFont(small);
            text->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
            row->addWidget(icon);
            row->addWidget(text, 1);
            return hint;
        }
        auto *strip = new QWidget();
        strip->setObjectName(u"pinned-widgets"_s);
        auto *column = new QVBoxLayout(strip);
        column->setContentsMargins(4, 0, 4, 0);
        auto *caption = new QLabel(pickText(u"Pinned", u"Disemat", u"已固定", u"已固定"), strip);
        caption->setObjectName(u"pinned-widgets-caption"_s);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        column->addWidget(caption);
        auto *chipsBox = new QWidget(strip);
        auto *flow = new CenteredFlowLayout(chipsBox, 8, 8);
        // The page state is guarded separately, because the connections below are tied to the chip
        // box and not to the state's lifetime.
        QPointer<DashboardPageState> state(&m_state);
        for (const QString &id : chips) {
            auto *chip = new QPushButton(glyphIcon(sectionIcon(id), theme.primary), sectionTitle(id), chipsBox);
            // The id in the object name tells the chips apart, since they are otherwise built
            // alike.
            chip->setObjectName(u"pinned-widget:"_s + id);
            chip->setIconSize(QSize(18, 18));
            chip->setStyleSheet(u"QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; }"_s.arg(
                theme.outlineVariant.name()));
            // With chipsBox as context the connection ends with this strip. The id is copied, as
            // the loop variable does not outlive its turn.
            connect(chip, &QPushButton::clicked, chipsBox, [state, id] {
                if (state)
                    state->switchSection(id);
            });
            flow->addWidget(chip);
        }
        column->addWidget(chipsBox);
        return strip;
    });
}

} // namespace vantorel
