/*
 * Shows the registry's regions in a dropdown and passes the user's pick back to the registry.
 * State flows one way: the registry's changed signal runs rebuild(), which refills the widgets
 * from it, while a pick goes through choose(), a coroutine that waits for the registry and then
 * shows a message. The widget keeps no copy of the chosen region, and it holds the registry by
 * reference, so the registry has to outlive it.
 */
#include "foundation/widgets/server_region_selector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "foundation/widgets/tinted_icon.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/navigation/messenger.h"
#include "foundation/servers/server_registry.h"
#include "foundation/settings/app_language.h"
#include "foundation/widgets/shared_texts.h"
#include "foundation/widgets/server_region_options.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kFullDropdownMaxWidth = 220;
} // namespace

ServerRegionSelector::ServerRegionSelector(ServerRegistry &registry, bool compact, std::optional<QString> sessionToken,
                                           QWidget *parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_compact(compact)
    , m_token(std::move(sessionToken))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_row = new QWidget(this);
    m_row->setObjectName(compact ? u"server_region_compact_selector"_s : u"server_region_row"_s);
    outer->addWidget(m_row);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    const int iconSize = compact ? 18 : 22;
    m_globe = new QLabel(m_row);
    m_globe->setFixedSize(iconSize, iconSize);
    // In the full form the indicator is given the same 22 as the globe, so swapping the two does
    // not shift the title.
    m_busy = new BusyIndicator(compact ? 14 : 22, 2, m_row);
    m_dropdown = new QComboBox(m_row);
    m_dropdown->setObjectName(u"server_region_selector"_s);
    m_dropdown->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_dropdown->setMinimumContentsLength(6);
    row->addWidget(m_globe);
    row->addWidget(m_busy);
    if (compact) {
        m_dropdown->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(m_dropdown, 1);
    } else {
        m_title = new QLabel(m_row);
        m_title->setTextFormat(Qt::PlainText);
        // The title's own width is ignored in the layout: it takes the space left over, and a long
        // translation cannot widen the row.
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_dropdown->setMaximumWidth(kFullDropdownMaxWidth);
        row->addWidget(m_title, 1);
        row->addWidget(m_dropdown);
    }
    if (compact)
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // activated comes from a user's pick and not from setCurrentIndex(), so rebuild() cannot start
    // a region change. The returned task is dropped: a QCoro task starts at once and runs on
    // without its handle.
    connect(m_dropdown, &QComboBox::activated, this, [this](int index) {
        choose(m_dropdown->itemData(index).toString());
    });
    connect(&m_registry, &ServerRegistry::changed, this, &ServerRegionSelector::rebuild);
    rebuild();
}

void ServerRegionSelector::rebuild()
{
    // Without a choice the rest is skipped and the old entries stay in the hidden dropdown; the
    // next rebuild that shows the row refills them.
    const bool shown = m_registry.hasRegionChoice();
    setVisible(shown);
    if (!shown)
        return;
    const AppLanguage language = currentAppLanguage();
    const bool busy = m_registry.isBusy();
    const QPixmap globe = accountIcon(AccountIcon::Globe, accountIconColor()).pixmap(m_globe->size());
    m_globe->setPixmap(globe);
    // In the full form the indicator takes the globe's place; in the compact one it stands beside it.
    m_globe->setVisible(m_compact || !busy);
    m_busy->setVisible(busy);
    if (m_title)
        m_title->setText(pickText(language, u"Region", u"Wilayah", u"区域", u"區域"));

    // Clearing and refilling move the current index; blocking the signals keeps whoever listens to
    // dropdown() from taking that for a change of region.
    const QSignalBlocker blocker(m_dropdown);
    m_dropdown->clear();
    const QString value = regionSelectorValue(m_registry);
    for (const RegionOption &option : regionOptions(m_registry, language)) {
        m_dropdown->addItem(option.label, option.value);
        if (option.value == value)
            m_dropdown->setCurrentIndex(m_dropdown->count() - 1);
    }
    // Stays disabled while the registry is busy, so the user cannot pick a second region during a
    // running change.
    m_dropdown->setEnabled(!busy);
}

// The code is taken by value because the coroutine outlives the caller's temporary string; a
// reference would dangle after the first wait.
QCoro::Task<> ServerRegionSelector::choose(QString code)
{
    QPointer self(this);
    // Compared with the stored preference, not with the entry shown: if an unlisted region is
    // stored, the dropdown shows "Automatic", and picking that still goes to the registry.
    if (code.isEmpty() || code == m_registry.preference())
        co_return;
    const std::optional<RegionChangeOutcome> outcome = co_await m_registry.applyPickedRegion(code, m_token);
    // The widget may be destroyed during the wait, which the QPointer detects. A missing outcome
    // also ends without a message.
    if (!self || !outcome)
        co_return;
    // An empty text means there is nothing to report; the built-in fallback gives one for a
    // successful change.
    const QString message = sharedRegionChangeText(*outcome);
    if (Messenger *messenger = Messenger::current(); messenger && !message.isEmpty())
        messenger->showMessage(message);
}

} // namespace vantorel
