/*
 * Builds the widget for one record as a row of icon, text column and menu button. The constructor
 * does the work: it derives the children's object names from the key, takes colours and the
 * tooltip from the theme and language of that moment and turns each action into a menu item. There
 * are no setters, so a changed record is shown by a new card.
 */
#include "admin/operations/record_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/operations/operations_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

RecordCard::RecordCard(const QString &key, const QIcon &icon, const QString &title, const QString &subtitle,
                       QList<RecordAction> actions, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(key);
    setFrameShape(QFrame::StyledPanel);
    const ThemeTokens &theme = appliedTheme();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(16);
    auto *leading = new QLabel(this);
    leading->setObjectName(key + u"-icon"_s);
    leading->setPixmap(icon.pixmap(24, 24));
    row->addWidget(leading, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setObjectName(key + u"-title"_s);
    // Record text may hold characters such as < or &; plain text shows them as they are instead of
    // reading them as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setWeight(QFont::Medium);
    m_title->setFont(bold);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(key + u"-subtitle"_s);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    QPalette muted = m_subtitle->palette();
    muted.setColor(QPalette::WindowText, theme.onSurfaceVariant);
    m_subtitle->setPalette(muted);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_menu = new QToolButton(this);
    m_menu->setObjectName(key + u"-actions"_s);
    m_menu->setAutoRaise(true);
    m_menu->setPopupMode(QToolButton::InstantPopup);
    m_menu->setIcon(glyphIcon(Glyph::MoreHoriz, theme.onSurfaceVariant));
    const QString tip = opsText(AppLocalizations::current(), OpsText::Actions);
    m_menu->setToolTip(tip);
    m_menu->setAccessibleName(tip);
    // QToolButton::setMenu does not take ownership, so the button is made the parent that deletes
    // the menu.
    auto *menu = new QMenu(m_menu);
    for (const RecordAction &action : actions) {
        QAction *item = menu->addAction(action.text);
        item->setObjectName(action.key);
        // The lambda keeps its own copy of run, because actions is gone once the constructor
        // returns. An empty run would throw when called.
        connect(item, &QAction::triggered, this, [run = action.run] { run(); });
    }
    m_menu->setMenu(menu);
    row->addWidget(m_menu, 0, Qt::AlignTop);
}

QString RecordCard::title() const
{
    return m_title->text();
}

QString RecordCard::subtitle() const
{
    return m_subtitle->text();
}

} // namespace vantorel
