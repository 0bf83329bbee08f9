/*
 * Shows one table record as cards of label and value, either as a page with its own title bar or
 * embedded in another view. A record handed in with the request is shown at once; otherwise
 * loadRecordDetails fetches it by table and id. Both ways fill m_record and m_order and end in
 * render, which gives the body slot a key and a builder for the content. The title bar or header
 * is built once in the constructor, so later loads replace only the body.
 */
#include "admin/record_details_view.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/table_rules.h"
#include "admin/table_texts.h"
#include "dashboard/tables/table_label_lookup.h"
#include "foundation/app_services.h"
#include "foundation/navigation/back_action.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"
#include "foundation/widgets/screen_title_bar.h"
#include "admin/table_requests.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A record handed in whole no longer knows its order (QJsonObject sorts its keys): the id
// leads, the rest follow by name.
QStringList keysInOrder(const QJsonObject &record)
{
    QStringList keys = record.keys();
    // For a record with symbol, id and amount, keys() gives amount, id, symbol and the result is
    // id, amount, symbol. Without an id the sorted list stays as it is.
    if (keys.removeOne(u"id"_s))
        keys.prepend(u"id"_s);
    return keys;
}
} // namespace

RecordDetailsView::RecordDetailsView(AppServices &services, RecordDetailsRequest request, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_request(std::move(request))
{
    setObjectName(m_request.embedded ? u"embedded-record-details"_s : u"record-details"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (!m_request.embedded) {
        // A page of its own: the app's title bar, whose arrow, Escape and Alt+Left close it.
        auto *bar = new ScreenTitleBar(this, this);
        bar->setObjectName(u"record-details-title-bar"_s);
        bar->setTitle(this->title());
        outer->addWidget(bar);
    } else if (m_request.onBack) {
        // An embedded view has no title bar, so the back action is set on the view itself; the
        // arrow button below runs the same function.
        setBackAction(this, m_request.onBack);
    }
    auto *column = new QVBoxLayout();
    outer->addLayout(column, 1);
    column->setContentsMargins(m_request.embedded ? 0 : 12, 4, m_request.embedded ? 0 : 12, 8);
    auto *header = new QHBoxLayout();
    const QColor iconColor = appliedTheme().onSurfaceVariant;
    if (m_request.embedded && m_request.onBack) {
        auto *back = new QToolButton(this);
        back->setObjectName(u"record-details-back"_s);
        back->setIcon(glyphIcon(Glyph::ArrowBack, iconColor));
        back->setToolTip(tableText::back());
        back->setAutoRaise(true);
        connect(back, &QToolButton::clicked, this, [action = m_request.onBack] { action(); });
        header->addWidget(back);
    }
    if (m_request.embedded) {
        auto *title = new QLabel(this);
        title->setObjectName(u"record-details-title"_s);
        title->setTextFormat(Qt::PlainText);
        QFont font = title->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.15);
        title->setFont(font);
        // The title is cut once, at a limit of 600 pixels, and does not follow a later resize, so
        // the tooltip carries the whole text.
        title->setText(fontMetrics().elidedText(this->title(), Qt::ElideRight, 600));
        title->setToolTip(this->title());
        header->addWidget(title, 1);
    }
    if (m_request.embedded && m_request.onOpenFullScreen) {
        auto *full = new QToolButton(this);
        full->setObjectName(u"record-details-open-full"_s);
        full->setIcon(glyphIcon(Glyph::Fullscreen, iconColor));
        full->setToolTip(tableText::openFullScreen());
        full->setAutoRaise(true);
        connect(full, &QToolButton::clicked, this, [action = m_request.onOpenFullScreen] { action(); });
        header->addWidget(full);
    }
    column->addLayout(header);
    // Both ways of starting at the end of the constructor render into this slot, so it has to
    // exist before them.
    m_body = new KeyedSlot(this);
    column->addWidget(m_body, 1);
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    // Limits the key to times when the focus is in this view or one of its children, so that it
    // does not act for the rest of the window.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    // Passing false keeps the present cards on the screen until the answer arrives.
    connect(refresh, &QShortcut::activated, this, [this] { loadRecordDetails(false); });

    if (m_request.record) {
        m_record = *m_request.record;
        m_order = keysInOrder(m_record);
        m_loading = false;
        render();
    } else {
        render();
        loadRecordDetails(true);
    }
}

// A title in the request wins, even an empty one. Otherwise the table's label is used, or its raw
// name if it has no label, followed by a space and the word for details.
QString RecordDetailsView::title() const
{
    if (m_request.title)
        return *m_request.title;
    return columnLabelOrDefault(AppLocalizations::current(), m_request.table, m_request.table).value_or(m_request.table)
           + u" "_s + tableText::details();
}

// Keeps the order of m_order and leaves out the columns that the session's role may not see in
// this table. Only the display is filtered; m_record keeps all its fields.
QStringList RecordDetailsView::shownColumns() const
{
    QStringList shown;
    for (const QString &column : m_order) {
        if (isColumnVisible(m_request.table, column, m_services.session.isAdmin(), m_services.session.isSubadmin()))
            shown.append(column);
    }
    return shown;
}

// With a record in the request this only shows that record again, without a network call, even on
// the Refresh key. Otherwise it fetches the record, and showLoading decides whether the busy
// indicator replaces the cards meanwhile.
QCoro::Task<> RecordDetailsView::loadRecordDetails(bool showLoading)
{
    // The view can be destroyed while the request is under way. The guarded pointer is null then,
    // and both the success and the failure path check it after the wait, before they touch a
    // member.
    QPointer self(this);
    if (m_request.record) {
        m_record = *m_request.record;
        m_order = keysInOrder(m_record);
        m_loading = false;
        render();
        co_return;
    }
    if (showLoading) {
        m_loading = true;
        render();
    }
    const SessionStore &session = m_services.session;
    try {
        QCoro::Task<OrderedTableRecord> request =
            fetchOrderedTableRecord(m_api, m_request.table, m_request.recordId, session.timezone(), session.token());
        const OrderedTableRecord record = co_await request;
        if (!self)
            co_return;
        // Values and column order come from the same answer and are replaced together, because
        // render walks m_order and looks each value up in m_record.
        m_record = record.values;
        m_order = record.columns;
        m_loading = false;
        render();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // m_record and m_order are left alone on failure, so cards from an earlier load are shown
        // again. After a failed first load there are no columns yet, and the empty text appears
        // beside the message.
        m_loading = false;
        render();
        Messenger::tellCurrent(tableText::errorFetchingDetails() + u": "_s
                               + localizeApiError(AppLocalizations::current(), error));
    }
}

void RecordDetailsView::render()
{
    const QStringList columns = shownColumns();
    // The key sums up the state, the record and the locale. A record {"id":7} with the locale name
    // en gives cards|{"id":7}en, so a changed value or language makes a different key, and no
    // record can give the key of the loading state.
    const QString key = m_loading ? u"loading"_s
                                  : u"cards|"_s + QString::fromUtf8(QJsonDocument(m_record).toJson(QJsonDocument::Compact))
                                        + AppLocalizations::current().localeName();
    m_body->setContent(key, [this, columns]() -> QWidget * {
        if (m_loading) {
            auto *box = new QWidget();
            auto *layout = new QVBoxLayout(box);
            layout->addWidget(new BusyIndicator(28, 3, box), 0, Qt::AlignCenter);
            return box;
        }
        auto *scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *list = new QWidget(scroll);
        auto *layout = new QVBoxLayout(list);
        layout->setSpacing(6);
        const ThemeTokens &theme = appliedTheme();
        // True for a record without fields and also when the role may see none of its columns;
        // both give the same text.
        if (columns.isEmpty()) {
            auto *empty = new QLabel(tableText::noDataFound(), list);
            empty->setObjectName(u"record-details-empty"_s);
            empty->setAlignment(Qt::AlignCenter);
            layout->addWidget(empty, 1);
        }
        for (const QString &column : columns) {
            auto *card = new QFrame(list);
            card->setObjectName(u"record-detail:"_s + column);
            // The object name serves as an ID selector, where a bare colon would start a
            // pseudo-state, so record-detail:price is written record-detail\:price. The
            // replacement works on a temporary copy and the card keeps its real name. QLabel is a
            // QFrame too; the ID keeps this background off the labels inside.
            card->setStyleSheet(u"QFrame#%1 { background: %2; border-radius: 8px; }"_s.arg(
                card->objectName().replace(u':', u"\\:"_s), theme.surfaceContainerHigh.name()));
            auto *row = new QHBoxLayout(card);
            auto *label = new QLabel(columnLabel(AppLocalizations::current(), column), card);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
            label->setStyleSheet(u"color: %1;"_s.arg(theme.primary.name()));
            // A column that is in the order but not in the record reaches tableCellText as an
            // undefined value.
            auto *value = new QLabel(
                tableCellText(AppLocalizations::current(), m_request.table, column, m_record.value(column)), card);
            value->setObjectName(u"record-detail-value:"_s + column);
            value->setTextFormat(Qt::PlainText);
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Label and value share the width at about two to three, so the values line up from
            // card to card.
            row->addWidget(label, 2);
            row->addWidget(value, 3);
            layout->addWidget(card);
        }
        // Takes the spare height, so that a few cards stay at the top instead of being spread out.
        layout->addStretch(1);
        scroll->setWidget(list);
        return scroll;
    });
}

} // namespace vantorel
