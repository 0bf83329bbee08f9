/*
 * Shows the MACD profile presets, the state of the history preparation and the periods of each
 * role, with a button to save. The constructor sets up a frame with an empty column, connects the
 * controller, draws once and then starts the load. After that the controller's changed signal
 * leads back to render(), which throws the column away and rebuilds it from the controller's
 * state. User actions go to the controller and not into the widgets, so the state stays the single
 * source for what is shown.
 */
#include "panels/macd/macd_profile_settings_screen.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_frame.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/macd_preset_texts.h"
#include "panels/macd/shadow/macd_profile_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The combo box keeps the preset key under Qt::UserRole, so the lines for the menu need a role of
// their own.
enum PresetRole { DetailRole = Qt::UserRole + 1 };

// The open menu shows each preset on four lines: name, periods, description, noise and use.
class PresetItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // Has to follow initStyleOption, which fills in the display text. With it cleared, the
        // style draws only the item's background and state, and the lines are painted on top.
        base.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
        const QStringList lines = index.data(DetailRole).toStringList();
        const ThemeTokens &theme = appliedTheme();
        // The insets match sizeHint(), which reserves 24 across and 20 down.
        QRect area = option.rect.adjusted(12, 10, -12, -10);
        painter->save();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QFont font = option.font;
            // The name is heavier, the periods stay plain, and the lines from the third on are
            // smaller and, below, in the muted colour.
            if (i == 0)
                font.setWeight(QFont::DemiBold);
            else if (i >= 2)
                font.setPointSizeF(font.pointSizeF() * 0.9);
            painter->setFont(font);
            painter->setPen(i >= 2 ? theme.onSurfaceVariant : theme.onSurface);
            // Measured with the font and wrap flag used for drawing, so the next line starts below
            // all wrapped rows of this one.
            const QRect used = painter->boundingRect(area, Qt::TextWordWrap, lines[i]);
            painter->drawText(area, Qt::TextWordWrap, lines[i]);
            // bottom() is the last row still covered: a line at top 10 with height 20 ends at 29,
            // and the next starts at 31.
            area.setTop(used.bottom() + 2);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A width of 400 leaves 376 for text, an unknown width counts as 480 and leaves 456, and
        // 200 is raised to 240 and leaves 216. The 24 is added back in the result.
        const int width = std::max(240, option.rect.width() > 0 ? option.rect.width() : 480) - 24;
        int height = 20;
        // The 10000 is just a height no text reaches, so wrapping depends on the width alone. The
        // smaller lines are measured at the full font size, which leaves them some spare room.
        for (const QString &line : index.data(DetailRole).toStringList())
            height += QFontMetrics(option.font).boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, line).height() + 2;
        return {width + 24, height};
    }
};

QLabel *text(const QString &value, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    // Otherwise QLabel would detect markup in a value and render it; here it appears as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("role", u"card"_s);
    return frame;
}
} // namespace

// The session is handed on by address, so it must stay alive for as long as the controller uses
// it.
MacdProfileSettingsScreen::MacdProfileSettingsScreen(AppServices &services, QWidget *parent)
    : MacdProfileSettingsScreen(MacdProfileSettingsController::Services{.session = &services.session,
                                                                        .activity = &ActivityTracker::instance()},
                                parent)
{
}

MacdProfileSettingsScreen::MacdProfileSettingsScreen(MacdProfileSettingsController::Services services,
                                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"macd_profile_settings_screen"_s);
    // Comes before the connections and render(), both of which use the controller.
    m_controller = std::make_unique<MacdProfileSettingsController>(std::move(services));
    m_frame = new ScreenFrame(this);
    m_frame->setTitle(macdProfileText::title());
    m_content = new QWidget(this);
    m_content->setObjectName(u"macd-profile-content"_s);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    m_frame->body()->addWidget(m_content);
    // Connected before the load starts, so a change signalled during its first steps is not
    // missed.
    connect(m_controller.get(), &MacdProfileSettingsController::changed, this, &MacdProfileSettingsScreen::render);
    connect(m_controller.get(), &MacdProfileSettingsController::message, this,
            [](const QString &message) { Messenger::tellCurrent(message); });
    render();
    // A QCoro task starts at once and runs on after its handle is gone, so the constructor can
    // drop it and return without waiting.
    QCoro::Task<> load = m_controller->loadMacdProfiles();
}

MacdProfileSettingsScreen::~MacdProfileSettingsScreen()
{
    // Called while the controller and the child widgets still exist; the members are destroyed
    // only after this body.
    m_controller->dispose();
}

QWidget *MacdProfileSettingsScreen::statusCard()
{
    const MacdProfileSettingsState &s = m_controller->state();
    const MarketColors colors;
    const QColor rise = colors.risingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
    const QColor fall = colors.fallingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
    QFrame *box = card(m_content);
    box->setObjectName(u"macd-profile-status-card"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    // The comparison is exact, and any status other than READY or FAILED is presented as
    // preparing, with the history icon in orange.
    const bool ready = s.status == u"READY";
    const bool failed = s.status == u"FAILED";
    const QColor tone = ready ? rise : failed ? fall : QColor(0xFF, 0x98, 0x00);
    auto *icon = new QLabel(box);
    icon->setPixmap(glyphIcon(ready ? Glyph::CheckCircleOutline : failed ? Glyph::WarningAmber : Glyph::History, tone)
                        .pixmap(22, 22));
    row->addWidget(icon);
    QLabel *status = text(ready ? macdProfileText::ready() : failed ? macdProfileText::failed()
                                                                    : macdProfileText::preparing(),
                          box);
    status->setObjectName(u"macd-profile-status"_s);
    row->addWidget(status, 1);
    if (s.isHistoryPreparing()) {
        // Rounded to a whole number: 41.6 shows as "42%".
        QLabel *percent = text(QString::number(qRound64(s.progress)) + u'%', box);
        percent->setObjectName(u"macd-profile-progress-text"_s);
        row->addWidget(percent);
    }
    column->addLayout(row);
    if (s.isHistoryPreparing()) {
        column->addSpacing(12);
        auto *bar = new QProgressBar(box);
        bar->setObjectName(u"macd-profile-progress"_s);
        bar->setRange(0, 1000);
        // The bar counts in thousandths, so 12.5 percent becomes 125. Clamping keeps the value in
        // range: 120 percent fills the bar at 1000.
        bar->setValue(int(std::clamp(s.progress / 100.0, 0.0, 1.0) * 1000));
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        column->addWidget(bar);
    }
    // Both conditions matter: the code is optional and is dereferenced below, and a code left
    // beside another status is not shown.
    if (failed && s.errorCode) {
        column->addSpacing(8);
        QLabel *error = text(localizeApiError(AppLocalizations::current(), ApiError(*s.errorCode)), box);
        error->setObjectName(u"macd-profile-error"_s);
        error->setStyleSheet(u"color: %1;"_s.arg(tone.name()));
        column->addWidget(error);
    }
    column->addSpacing(8);
    QLabel *results = text(macdProfileText::resultsLine(s.retentionDays, s.warmupBars), box);
    results->setObjectName(u"macd-profile-results"_s);
    column->addWidget(results);
    return box;
}

QWidget *MacdProfileSettingsScreen::roleCard(const QString &role, const QJsonObject &profile)
{
    QFrame *box = card(m_content);
    box->setObjectName(u"macd-profile-role-"_s + role);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    QLabel *title = text(macdProfileRoleLabel(AppLocalizations::current(), role), box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto *grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    const QList<std::pair<QString, QString>> periods{{macdProfileText::fast(), u"fast_period"_s},
                                                     {macdProfileText::slow(), u"slow_period"_s},
                                                     {macdProfileText::signal(), u"signal_period"_s}};
    // The loop bound has to match the length of periods; i is both the list position and the grid
    // column.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(text(periods[i].first, box), 0, i);
        const QJsonValue value = profile.value(periods[i].second);
        // A missing or null period leaves the field empty. Going through QVariant lets a number
        // and a string both show, so 12 and "12" look the same.
        auto *field = new QLineEdit(value.isUndefined() || value.isNull() ? QString() : value.toVariant().toString(), box);
        field->setObjectName(u"macd-profile-"_s + role + u'-' + periods[i].second);
        // The field only displays the period; nothing reads it back.
        field->setReadOnly(true);
        field->setEnabled(false);
        grid->addWidget(field, 1, i);
        grid->setColumnStretch(i, 1);
    }
    column->addLayout(grid);
    return box;
}

void MacdProfileSettingsScreen::render()
{
    const MacdProfileSettingsState &s = m_controller->state();
    QLayout *column = m_content->layout();
    // takeAt hands over the layout item, which must be deleted here, while its widget is a
    // separate object. Spacings and the stretch have no widget. deleteLater keeps a widget alive
    // until control returns to the event loop, which matters when a render starts from one of its
    // own signals.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old widgets are about to go, so the pointers are cleared first; they stay null if the
    // loading branch returns early.
    m_presets = nullptr;
    m_save = nullptr;
    // Holds because the constructor gives m_content a QVBoxLayout; another layout type there would
    // break this cast.
    auto *box = static_cast<QVBoxLayout *>(column);
    if (s.loading) {
        auto *busy = new BusyIndicator(28, 3, m_content);
        busy->setObjectName(u"macd-profile-loading"_s);
        box->addWidget(busy, 0, Qt::AlignCenter);
        return;
    }
    const AppLocalizations &l = AppLocalizations::current();
    box->addWidget(text(macdProfileText::introduction(), m_content));
    box->addSpacing(12);
    QLabel *fieldLabel = text(macdProfileText::fieldLabel(), m_content);
    box->addWidget(fieldLabel);
    m_presets = new QComboBox(m_content);
    m_presets->setObjectName(u"macd-profile-preset"_s);
    // The delegate is a child of the combo box, so each rebuild removes it along with the box.
    m_presets->setItemDelegate(new PresetItemDelegate(m_presets));
    m_presets->setMaxVisibleItems(5);
    for (const QJsonObject &preset : s.presets) {
        const QString key = preset.value(u"preset_key"_s).toVariant().toString();
        const QString name = macdPresetName(l, preset);
        const QString summary = presetPeriodsSummary(preset);
        m_presets->addItem(name + u" · "_s + summary, key);
        // Addresses the row just added. The list order is the order of the lines in the menu, and
        // its first two entries get the stronger styling in paint().
        m_presets->setItemData(m_presets->count() - 1,
                               QStringList{name, summary, macdPresetDescription(l, preset),
                                           macdProfileText::noise() + u": "_s + noiseLevelLabel(preset.value(u"noise_level"_s))
                                               + u" · "_s + macdProfileText::bestForLabel() + u": "_s
                                               + presetBestForText(preset)},
                               DetailRole);
    }
    // Adding the first item makes it current by itself, so "nothing chosen" has to be set as -1. A
    // key that no preset carries also gives -1 from findData.
    m_presets->setCurrentIndex(s.chosenPresetKey ? m_presets->findData(*s.chosenPresetKey) : -1);
    m_presets->setEnabled(!s.saving && !s.isHistoryPreparing());
    fieldLabel->setBuddy(m_presets);
    MacdProfileSettingsController *c = m_controller.get();
    QComboBox *presets = m_presets;
    // activated is sent for a choice by the user, not for the setCurrentIndex above, so a rebuild
    // does not report a choice back to the controller.
    connect(m_presets, &QComboBox::activated, this,
            [c, presets](int index) { c->selectRecommendedPreset(presets->itemData(index).toString()); });
    box->addWidget(m_presets);
    box->addSpacing(12);
    box->addWidget(statusCard());
    box->addSpacing(8);
    for (const QString &role : shownProfileRoles(s.profilesByRole)) {
        box->addWidget(roleCard(role, s.profilesByRole.value(role)));
        box->addSpacing(8);
    }
    box->addSpacing(4);
    m_save = new QPushButton(m_content);
    m_save->setObjectName(u"macd-profile-save"_s);
    m_save->setProperty("role", u"filled"_s);
    m_save->setText(macdProfileText::save());
    // Set once per build; the button follows a change of state only through the next render().
    m_save->setEnabled(s.canSave());
    // The handle is dropped as with the load, and the save continues on its own.
    connect(m_save, &QPushButton::clicked, this, [c] { QCoro::Task<> save = c->saveMacdProfile(); });
    if (s.saving) {
        // A child of the button placed by hand, outside any layout, so it lies over the button's
        // left end.
        auto *busy = new BusyIndicator(18, 2, m_save);
        busy->move(8, 8);
    }
    box->addWidget(m_save, 0, Qt::AlignLeft);
    // Takes the spare height at the end, so the cards keep to the top.
    box->addStretch(1);
}

void MacdProfileSettingsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Texts are fixed when a widget is built, so a new language needs a rebuild. The title
        // belongs to the frame, which render() does not touch, and is set separately.
        m_frame->setTitle(macdProfileText::title());
        render();
    }
}

} // namespace vantorel
