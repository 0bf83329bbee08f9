/*
 * Holds the panel's view state and turns the backend's answers into table rows. Setters change
 * m_view through update() and announce changed(); those that alter the book filter or the window
 * also start loadMacdShadowBooks(), because only these two travel with the request. Each load
 * takes a new m_generation and compares it after its awaits, so overlapping loads can finish in
 * any order. Applied answers and live-book changes go through bumpShadowBooksRevision() instead,
 * which also raises m_revision. start() comes first and works once; after dispose() a load returns
 * before it sends anything.
 */
#include "panels/macd/shadow/shadow_books_controller.h"

#include <algorithm>

#include <QJsonArray>
#include <QPointer>

#include "foundation/debug_log.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/values/value_readers.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "panels/macd/shadow/macd_shadow_books_requests.h"
#include "panels/macd/shadow/shadow_book_label.h"
#include "panels/macd/shadow/shadow_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Rethrows the stored exception to recover its type, so the pointer must not be null:
// std::rethrow_exception has undefined behaviour on null. Anything not derived from std::exception
// gets the fixed text.
QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return u"unknown error"_s;
    }
}
} // namespace

ShadowBooksController::ShadowBooksController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ShadowBooksController::~ShadowBooksController()
{
    dispose();
}

QString ShadowBooksController::shadowBooksWindowKey(const SessionStore *session)
{
    // The stored window is kept per account: a missing session or email gives an empty email part
    // rather than a failure.
    const QString email = session && session->email() ? *session->email() : QString();
    return scopedPreferenceKey(u"dashboard_macd_shadow_books_window"_s, email);
}

bool ShadowBooksController::isAdmin() const
{
    return m_services.session && m_services.session->isAdmin();
}

void ShadowBooksController::start(const std::optional<ShadowBooksViewState> &initial, int reloadCounter)
{
    // m_started is never reset, so a second call changes neither the view nor the reload counter.
    if (m_started || m_disposed)
        return;
    m_started = true;
    m_reloadCounter = reloadCounter;
    // A handed-over view state wins whole, its window included. The stored preference is read only
    // without one, and then replaces just windowDays.
    if (initial) {
        m_view = *initial;
    } else if (m_services.preferences) {
        if (const std::optional<qint64> stored =
                m_services.preferences->getInt(shadowBooksWindowKey(m_services.session)))
            m_view.windowDays = int(*stored);
    }
    // QCoro coroutines start at once and run on after their Task object is gone, so letting the
    // local go out of scope does not cancel the load.
    QCoro::Task<> load = loadMacdShadowBooks();
}

void ShadowBooksController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // Makes a load still in flight stale, in addition to the m_disposed check it makes after each
    // await.
    ++m_generation;
}

void ShadowBooksController::setReloadCounter(int counter)
{
    if (counter == m_reloadCounter)
        return;
    m_reloadCounter = counter;
    QCoro::Task<> load = loadMacdShadowBooks();
}

QCoro::Task<QJsonObject> ShadowBooksController::sendBooks(QString token, QString book, QString timeZone,
                                                          int days) const
{
    // The strings are taken by value because the coroutine frame outlives the calling expression;
    // a reference could dangle once the request suspends.
    if (m_services.fetchBooks)
        co_return co_await m_services.fetchBooks(std::move(token), std::move(book), std::move(timeZone), days);
    co_return co_await fetchMacdShadowBooks(m_api, std::move(token), std::move(book), std::move(timeZone), days);
}

QCoro::Task<QJsonObject> ShadowBooksController::sendLive(QString token) const
{
    if (m_services.fetchLive)
        co_return co_await m_services.fetchLive(std::move(token));
    co_return co_await fetchLiveBook(m_api, std::move(token));
}

void ShadowBooksController::bumpShadowBooksRevision(const std::function<void()> &change)
{
    // The order matters to listeners: the state is changed first, changed() goes out with the old
    // revision, then the number rises. From revision 4, a changed() slot still reads 4 and
    // revisionChanged carries 5.
    change();
    Q_EMIT changed();
    ++m_revision;
    Q_EMIT revisionChanged(m_revision);
}

void ShadowBooksController::rebuildRows()
{
    // Both lists come from the same m_books answer, and their labels are fixed in the language
    // current at this moment, which is why a language change needs another call.
    const AppLocalizations &l10n = AppLocalizations::current();
    m_bookRows = buildShadowRows(shadowRowsOf(m_books, u"books"_s), false, l10n);
    m_tradeRows = buildShadowRows(shadowRowsOf(m_books, u"recent_trades"_s), true, l10n);
}

// Fetches the books, then for an admin the live book, and applies both in one step. Without a
// token nothing is sent and the loading flag is simply dropped again.
QCoro::Task<> ShadowBooksController::loadMacdShadowBooks()
{
    // The controller can be destroyed while a request is awaited; this pointer then turns null,
    // whereas the bare this would dangle.
    QPointer<ShadowBooksController> self(this);
    if (m_disposed)
        co_return;
    // Example: load 5 waits, a filter change starts load 6, and m_generation is 6. When answer 5
    // arrives, 5 != 6 and it is discarded, whichever of the two came back first.
    const int generation = ++m_generation;
    m_loading = true;
    Q_EMIT changed();
    const std::optional<QString> token = m_services.session ? m_services.session->token() : std::nullopt;
    if (token && !token->isEmpty()) {
        const bool admin = isAdmin();
        const QString timeZone = m_services.session->timezone();
        std::optional<QJsonObject> books;
        std::exception_ptr failure;
        try {
            books = co_await sendBooks(*token, m_view.bookFilter, timeZone, m_view.windowDays);
        } catch (...) {
            failure = std::current_exception();
        }
        // self is tested before m_disposed, since reading a member of a destroyed controller would
        // be undefined. The same order holds after every await below.
        if (!self || m_disposed)
            co_return;
        std::optional<QJsonObject> live;
        // The live book is asked for only after the books arrived. Its failure is logged and
        // leaves live empty, but the books are still applied.
        if (books && admin) {
            try {
                live = co_await sendLive(*token);
            } catch (...) {
                debugLog(u"Error fetching live book: "_s + failureText(std::current_exception()));
            }
            if (!self || m_disposed)
                co_return;
        }
        if (generation == m_generation) {
            if (books) {
                // The lambda may capture locals by reference because bumpShadowBooksRevision()
                // runs it before returning.
                bumpShadowBooksRevision([this, &books, &live] {
                    m_books = std::move(books);
                    // A failed or skipped live request empties m_liveBook, while m_lastLiveBook
                    // keeps its earlier value. An unconfirmed choice in m_pendingLive is dropped
                    // by every applied load.
                    m_liveBook = live;
                    if (live)
                        m_lastLiveBook = live;
                    m_pendingLive.reset();
                    m_error.reset();
                    // Must follow the assignment of m_books, from which the rows are built.
                    rebuildRows();
                });
            } else {
                // The previous books and rows stay in place beside the error text, and the
                // revision does not rise.
                const QString text = failureText(failure);
                debugLog(u"Error fetching MACD shadow books: "_s + text);
                m_error = text;
                Q_EMIT changed();
            }
        }
    }
    // A superseded load leaves m_loading alone, because the newer one is still running and will
    // clear it.
    if (!self || m_disposed || generation != m_generation)
        co_return;
    m_loading = false;
    Q_EMIT changed();
}

void ShadowBooksController::update(const std::function<void(ShadowBooksViewState &)> &change)
{
    change(m_view);
    Q_EMIT changed();
}

void ShadowBooksController::setShadowView(bool trades)
{
    update([trades](ShadowBooksViewState &v) {
        v.viewFlag = trades;
        v.pageIndex = 0;
    });
    Q_EMIT scrollToStart();
}

void ShadowBooksController::setShadowWindow(int days)
{
    // Back to the first page, as the old page index may lie beyond the new result. The setters for
    // search, filters, sorting and page size reset it for the same reason.
    update([days](ShadowBooksViewState &v) {
        v.windowDays = days;
        v.pageIndex = 0;
    });
    if (m_services.preferences)
        m_services.preferences->setInt(shadowBooksWindowKey(m_services.session), days);
    QCoro::Task<> load = loadMacdShadowBooks();
}

void ShadowBooksController::setShadowSearch(const QString &text)
{
    const QString search = text.trimmed().toLower();
    update([&search](ShadowBooksViewState &v) {
        v.searchText = search;
        v.pageIndex = 0;
    });
}

void ShadowBooksController::onShadowFilterChanged(const QString &id, const QString &value)
{
    // Compared before update() overwrites the old value. The other filters are not part of the
    // request and so need no reload.
    const bool bookChanged = id == u"book" && value != m_view.bookFilter;
    update([&id, &value](ShadowBooksViewState &v) {
        QString *filter = id == u"book"        ? &v.bookFilter
                          : id == u"trigger"   ? &v.triggerFilter
                          : id == u"scanner"   ? &v.scannerModeFilter
                          : id == u"activity"  ? &v.bookStatusFilter
                          : id == u"symbol"    ? &v.symbolFilter
                          : id == u"timeframe" ? &v.timeframeFilter
                          : id == u"direction" ? &v.directionFilter
                          : id == u"status"    ? &v.tradeStatusFilter
                                               : nullptr;
        // An unknown id changes no filter, yet the page is still reset and changed() still goes
        // out.
        if (filter)
            *filter = value;
        v.pageIndex = 0;
    });
    if (bookChanged)
        QCoro::Task<> load = loadMacdShadowBooks();
}

void ShadowBooksController::clearShadowFilters()
{
    // Read before the filters are cleared; only a book filter that was set makes the loaded answer
    // too narrow.
    const bool hadBook = !m_view.bookFilter.isEmpty();
    update([](ShadowBooksViewState &v) {
        for (QString *filter : {&v.bookFilter, &v.triggerFilter, &v.scannerModeFilter, &v.bookStatusFilter,
                                &v.symbolFilter, &v.timeframeFilter, &v.directionFilter, &v.tradeStatusFilter,
                                &v.searchText})
            filter->clear();
        v.pageIndex = 0;
    });
    if (hadBook)
        QCoro::Task<> load = loadMacdShadowBooks();
}

void ShadowBooksController::sortShadowTable(int column, bool ascending)
{
    // Each view remembers its own column and direction, so sorting the trades leaves the order of
    // the books untouched.
    update([column, ascending](ShadowBooksViewState &v) {
        (v.viewFlag ? v.tradesSortColumn : v.booksSortColumn) = column;
        (v.viewFlag ? v.tradesSortAscending : v.booksSortAscending) = ascending;
        v.pageIndex = 0;
    });
}

void ShadowBooksController::setPageIndex(int page)
{
    // Only the lower bound is enforced here: -1 becomes 0, while a page past the end is stored as
    // given and reaches shadowPageOf() with the visible count.
    update([page](ShadowBooksViewState &v) { v.pageIndex = std::max(0, page); });
}

void ShadowBooksController::setRowsPerPage(int rows)
{
    update([rows](ShadowBooksViewState &v) {
        v.rowsPerPage = rows;
        v.pageIndex = 0;
    });
}

void ShadowBooksController::showBookTrades(const QString &bookKey)
{
    if (bookKey.isEmpty())
        return;
    const bool changedBook = bookKey != m_view.bookFilter;
    // The four trade filters are cleared so that values picked earlier do not hide trades of the
    // book now chosen.
    update([&bookKey](ShadowBooksViewState &v) {
        v.viewFlag = true;
        v.bookFilter = bookKey;
        v.symbolFilter.clear();
        v.timeframeFilter.clear();
        v.directionFilter.clear();
        v.tradeStatusFilter.clear();
        v.pageIndex = 0;
    });
    Q_EMIT scrollToStart();
    if (changedBook)
        QCoro::Task<> load = loadMacdShadowBooks();
}

QList<int> ShadowBooksController::windowChoices() const
{
    QList<int> choices;
    if (m_books) {
        for (const QJsonValue &entry : m_books->value(u"window_choices"_s).toArray())
            choices.append(int(asIntOrZero(entry.toVariant())));
    }
    // An empty list leaves the control nothing to show: the usual three stand in.
    if (choices.isEmpty())
        choices = {7, 14, 30};
    return choices;
}

int ShadowBooksController::shownWindowChoice() const
{
    const QList<int> choices = windowChoices();
    // Falls back for display only. With a stored window of 60 and choices 7, 14 and 30 the control
    // shows 7, while m_view.windowDays stays 60 and requests still send 60.
    return choices.contains(m_view.windowDays) ? m_view.windowDays : choices.first();
}

QList<std::pair<QString, QString>> ShadowBooksController::bookOptions() const
{
    QList<std::pair<QString, QString>> options;
    const auto add = [&options](const QString &key, const QString &label) {
        // A known key keeps its place but takes the newer label. Books A, B followed by a trade of
        // A give A, B, with A labelled as in the trade row.
        for (auto &option : options) {
            if (option.first == key) {
                option.second = label;
                return;
            }
        }
        options.append({key, label});
    };
    for (const ShadowRow &row : m_bookRows)
        add(shadowValueText(row.data.value(u"book_key"_s)), row.label);
    for (const ShadowRow &row : m_tradeRows)
        add(shadowValueText(row.data.value(u"book_key"_s)), row.label);
    return options;
}

QStringList ShadowBooksController::tradeColumnOptions(const QString &field) const
{
    QStringList values;
    for (const ShadowRow &row : m_tradeRows) {
        const QString text = shadowValueText(row.data.value(field));
        if (!text.isEmpty())
            values.append(text);
    }
    values.removeDuplicates();
    // removeDuplicates() needs no sorted input. The order is by character, not by duration: 4h,
    // 30m, 1h, 30m become 1h, 30m, 4h.
    std::sort(values.begin(), values.end());
    return values;
}

void ShadowBooksController::choosePendingLiveBook(const QString &key)
{
    // While a switch is being sent the choice is frozen, so the dialog keeps showing what was
    // confirmed.
    if (m_liveBusy)
        return;
    bumpShadowBooksRevision([this, &key] { m_pendingLive = key; });
}

// The result tells whether a request went out, not whether it succeeded: a refused switch also
// returns true, after its error message.
QCoro::Task<bool> ShadowBooksController::switchLiveBook(std::optional<QString> key)
{
    QPointer<ShadowBooksController> self(this);
    const std::optional<QString> token = m_services.session ? m_services.session->token() : std::nullopt;
    if (m_disposed || !token || token->isEmpty() || m_liveBusy)
        co_return false;
    // Set before the first await, so a second call made meanwhile stops at the guard above and
    // returns false.
    bumpShadowBooksRevision([this] { m_liveBusy = true; });
    try {
        // Not a conditional expression: GCC 12 miscompiles co_await inside one.
        QJsonObject answer;
        if (m_services.putLive)
            answer = co_await m_services.putLive(*token, key);
        else
            answer = co_await putLiveBook(m_api, *token, key);
        if (!self || m_disposed)
            co_return true;
        bumpShadowBooksRevision([this, &answer] {
            m_liveBook = answer;
            m_lastLiveBook = answer;
            m_pendingLive.reset();
        });
        Q_EMIT message(shadowText::liveBookUpdated());
        // Not awaited: the busy flag below does not wait for the reload to finish.
        QCoro::Task<> load = loadMacdShadowBooks();
    } catch (...) {
        if (!self || m_disposed)
            co_return true;
        // m_liveBook and m_pendingLive keep their values on failure, so the same choice can be
        // confirmed again.
        Q_EMIT message(localizeApiError(AppLocalizations::current(), std::current_exception()));
    }
    // Reached after success and failure alike. Only the exits for a destroyed or disposed
    // controller skip it, where no state may be touched.
    bumpShadowBooksRevision([this] { m_liveBusy = false; });
    co_return true;
}

} // namespace vantorel
