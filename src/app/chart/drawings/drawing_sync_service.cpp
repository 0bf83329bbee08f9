/*
 * Reconciles a chart's drawings with the account's copy by comparing modification stamps.
 * ChartDrawingSync decides when: a load, a delayed local change and a periodic timer all lead to
 * syncChartDrawingsToAccount, which runs the service's syncDrawings. That run waits for local
 * writes, takes a snapshot of the controller, fetches the account value, and then pushes, adopts
 * or stops. The controller can change or vanish during a wait, so it is held by QPointer and
 * checked against the snapshot once the answer is in.
 */
#include "chart/drawings/drawing_sync_service.h"

#include <cmath>

#include <QScopeGuard>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/json_node.h"
#include "chart/drawings/json_text_writer.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/values/off_thread.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

QString preferenceKey()
{
    return QString::fromLatin1(kDrawingsPreferenceKey);
}

// The answer {"value": ...} read by the local store's reader, off the user-interface thread.
QCoro::Task<std::shared_ptr<const JsonNode>> parseAnswer(QString text)
{
    return runOffThread<std::shared_ptr<const JsonNode>>([text = std::move(text)] {
        std::optional<JsonNode> answer = parseJsonNode(text);
        if (!answer || !answer->isObject())
            throw GeneralFailure(u"FormatException: the JSON text is not an object"_s);
        // Shared, because syncDrawings reads the tree and then hands it to the push, which
        // rebuilds the account value from it.
        return std::make_shared<const JsonNode>(std::move(*answer));
    });
}

// Each drawing must already be complete JSON text, since it goes in unescaped. Stamp 5 with
// drawings a and b gives {"t":5,"drawings":[a,b]}.
void appendEntry(QString &out, qint64 stamp, const QStringList &drawings)
{
    out.append(u"{\"t\":");
    appendJsonInteger(out, stamp);
    out.append(u",\"drawings\":[");
    for (qsizetype i = 0; i < drawings.size(); ++i) {
        if (i > 0)
            out.append(u',');
        out.append(drawings[i]);
    }
    out.append(u"]}");
}

} // namespace

QString drawingSyncSymbol(const QString &symbol)
{
    return QString(symbol).remove(u'/').toUpper();
}

// The two failures differ for the caller: "none" lets syncDrawings push local drawings, while a
// throw ends the run before anything is written, so a malformed account value is not overwritten.
std::optional<DrawingSyncEntry> readDrawingSyncEntry(const JsonNode *value, const QString &symbol)
{
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isObject())
        throw DrawingSyncFormatError("Invalid chart drawing preference");
    const JsonNode *entry = value->member(symbol);
    if (!entry)
        return std::nullopt;
    // An entry that is not an object leaves both pointers null, so the check below rejects it too.
    const JsonNode *t = entry->isObject() ? entry->member(u"t") : nullptr;
    const JsonNode *drawings = entry->isObject() ? entry->member(u"drawings") : nullptr;
    if (!t || !t->isFiniteNumber() || std::trunc(t->toDouble()) < 0 || !drawings || !drawings->isArray())
        throw DrawingSyncFormatError("Invalid chart drawing entry");
    // A fractional stamp is cut, not rejected: 12.7 becomes 12, and -0.5 passes the check above as
    // 0.
    const qint64 stamp = t->isInteger() ? t->toInteger() : static_cast<qint64>(std::trunc(t->toDouble()));
    return DrawingSyncEntry{stamp, drawings->items()};
}

// Reading and rewriting brings the account's drawings into the form of encodeDrawingsJson, so that
// syncDrawings compares content rather than formatting.
QString canonicalDrawingsText(const std::vector<JsonNode> &drawings)
{
    QString out(u'[');
    bool first = true;
    for (const JsonNode &node : drawings) {
        if (const std::optional<ChartDrawing> drawing = readChartDrawing(node)) {
            // A flag rather than an index, because unreadable nodes are skipped and the first one
            // written may not be the first in the list.
            if (!first)
                out.append(u',');
            first = false;
            appendChartDrawingJson(out, *drawing);
        }
    }
    out.append(u']');
    return out;
}

QString drawingSyncValueText(const JsonNode *fetched, const QString &symbol, qint64 stamp, const QStringList &drawings)
{
    QString out;
    JsonObjectText value(out);
    bool placed = false;
    if (fetched && fetched->isObject()) {
        for (const auto &[name, member] : fetched->members()) {
            if (name != symbol) {
                // If the symbol's name occurs twice, the first place gets the new entry and later
                // ones are dropped.
                appendJsonNode(value.key(name), member);
            } else if (!placed) {
                appendEntry(value.key(name), stamp, drawings);
                placed = true;
            }
        }
    }
    // Also covers a value that is absent or not an object: the result then holds this symbol
    // alone.
    if (!placed)
        appendEntry(value.key(symbol), stamp, drawings);
    value.close();
    return out;
}

DrawingSyncService::DrawingSyncService(ApiClient api, QObject *parent) : QObject(parent), m_api(std::move(api))
{
}

QCoro::Task<> DrawingSyncService::syncDrawings(ChartDrawingController &controllerRef, QString symbol, QString token)
{
    QPointer<ChartDrawingController> controller(&controllerRef);
    const QString key = drawingSyncSymbol(symbol);
    if (token.isEmpty() || controller->isLoading() || key.isEmpty())
        co_return;
    const QString storageKey = controller->storageKey();
    if (m_inFlightKeys.contains(storageKey))
        co_return;
    // Marked before the first co_await, so a second call for the same key returns at once.
    m_inFlightKeys.insert(storageKey);
    QPointer<DrawingSyncService> self(this);
    // Runs on every exit, exceptions included; otherwise the key would stay blocked. The service
    // may be gone by then, hence the QPointer.
    const auto release = qScopeGuard([self, storageKey] {
        if (self)
            self->m_inFlightKeys.remove(storageKey);
    });
    co_await controller->pendingWrites();
    if (!controller || controller->isDisposed())
        co_return;
    // These reads have no co_await between them, so stamp, texts and stored flag describe one
    // state.
    qint64 localStamp = controller->modifiedAt();
    const bool hasStored = controller->hasStoredDrawings();
    QStringList local = controller->drawingsToJsonList();
    const QString localText = controller->encodeDrawingsJson();
    const QString answerText = co_await m_api.fetchUiPreferenceText(preferenceKey(), token);
    const std::shared_ptr<const JsonNode> answer = co_await parseAnswer(answerText);
    const JsonNode *fetched = answer->member(u"value");
    std::optional<DrawingSyncEntry> remote = readDrawingSyncEntry(fetched, key);
    // A local change (or a switch) during the fetch wins: the next run pushes it.
    const auto unchanged = [&] {
        // The key catches a switch to other drawings and the stamp catches an edit. localStamp is
        // captured by reference, so the check follows the new stamp set further down.
        return self && controller && !controller->isDisposed() && controller->storageKey() == storageKey
            && controller->modifiedAt() == localStamp;
    };
    if (!unchanged())
        co_return;
    if (!remote) {
        // With nothing on either side the account is left untouched.
        if (hasStored)
            co_await pushDrawingsToAccount(token, key, localStamp, local, answer);
        co_return;
    }
    // Local 100 against remote 200 adopts; local 300 falls through to the push. Without stored
    // drawings the stamps do not matter.
    if (!hasStored || localStamp < remote->stamp) {
        co_await adoptRemoteDrawings(*controller, std::move(remote->drawings), remote->stamp);
        co_return;
    }
    if (localStamp == remote->stamp) {
        if (canonicalDrawingsText(remote->drawings) == localText)
            co_return;
        // Another device wrote other drawings under the same stamp. The local ones stay; a fresh
        // stamp makes the other device adopt them instead of pushing its own back.
        controller->saveDrawings();
        // Taken over so that unchanged() accepts the new stamp. The push waits for the local write
        // and is given up if that failed.
        localStamp = controller->modifiedAt();
        co_await controller->pendingWrites();
        if (!unchanged() || controller->storageError())
            co_return;
    }
    co_await pushDrawingsToAccount(token, key, localStamp, local, answer);
}

QCoro::Task<bool> DrawingSyncService::adoptRemoteDrawings(ChartDrawingController &controllerRef,
                                                          std::vector<JsonNode> drawings, qint64 stamp)
{
    QPointer<ChartDrawingController> controller(&controllerRef);
    if (controller->isLoading() || stamp < 0 || drawings.size() > std::size_t(kMaxAdopted))
        co_return false;
    QList<ChartDrawing> adopted;
    adopted.reserve(qsizetype(drawings.size()));
    // Unreadable nodes are left out, and the rest are still adopted.
    for (const JsonNode &node : drawings) {
        if (std::optional<ChartDrawing> drawing = readChartDrawing(node))
            adopted.append(std::move(*drawing));
    }
    if (!controller->adoptDrawings(std::move(adopted), stamp))
        co_return false;
    co_await controller->pendingWrites();
    co_return true;
}

QCoro::Task<> DrawingSyncService::pushDrawingsToAccount(QString token, QString symbol, qint64 stamp,
                                                        QStringList drawings, std::shared_ptr<const JsonNode> fetched)
{
    const JsonNode *value = fetched ? fetched->member(u"value") : nullptr;
    co_await m_api.saveUiPreferenceText(preferenceKey(), drawingSyncValueText(value, symbol, stamp, drawings), token);
}

ChartDrawingSync::ChartDrawingSync(ChartDrawingController &controller, ApiClient api, Hooks hooks,
                                   QObject *parent)
    : QObject(parent), m_controller(&controller), m_service(std::move(api)), m_hooks(std::move(hooks))
{
    // Each start() restarts the delay, so a burst of edits leads to one run after the last of
    // them.
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setInterval(kChangeDelayMs);
    connect(&m_changeTimer, &QTimer::timeout, this, [this] {
        auto task = syncChartDrawingsToAccount();
        Q_UNUSED(task);
    });
    m_periodTimer.setInterval(kPeriodMs);
    connect(&m_periodTimer, &QTimer::timeout, this, [this] {
        auto task = syncChartDrawingsToAccount();
        Q_UNUSED(task);
    });
    m_periodTimer.start();
    connect(&controller, &ChartDrawingController::changed, this, &ChartDrawingSync::onControllerChanged);
}

void ChartDrawingSync::drawingsLoaded(const QString &symbol)
{
    if (!m_controller)
        return;
    m_symbol = drawingSyncSymbol(symbol);
    // The baseline for onControllerChanged, so a signal that leaves the drawings as loaded starts
    // no timer.
    m_lastSyncedText = m_controller->encodeDrawingsJson();
    auto task = syncChartDrawingsToAccount();
    Q_UNUSED(task);
}

void ChartDrawingSync::onControllerChanged()
{
    // Changes that come from adopting the account's drawings must not schedule a run of their own.
    if (!m_controller || m_controller->isLoading() || m_controller->applyingRemoteDrawings())
        return;
    const QString text = m_controller->encodeDrawingsJson();
    if (text == m_lastSyncedText)
        return;
    // Recorded when the change is seen, not when it has been pushed; after a failed run the
    // periodic timer tries again.
    m_lastSyncedText = text;
    m_changeTimer.start();
}

QCoro::Task<> ChartDrawingSync::syncChartDrawingsToAccount()
{
    // Without a shown hook the chart counts as shown; without a token hook the token is empty and
    // the run ends below.
    if (!m_controller || !m_symbol || (m_hooks.shown && !m_hooks.shown()))
        co_return;
    const QString token = m_hooks.token ? m_hooks.token() : QString();
    if (token.isEmpty())
        co_return;
    // This run covers the pending change, so the delayed one is no longer needed.
    m_changeTimer.stop();
    QPointer<ChartDrawingSync> self(this);
    QPointer<ChartDrawingController> controller = m_controller;
    // The timers and drawingsLoaded drop the task, so failures are logged here instead of being
    // passed on.
    try {
        co_await m_service.syncDrawings(*controller, *m_symbol, token);
        if (self && controller)
            m_lastSyncedText = controller->encodeDrawingsJson();
    } catch (const ApiError &error) {
        debugLog(u"Do Vuvovs drawing sync failed: "_s + error.text());
    } catch (const std::exception &error) {
        debugLog(u"Do Vuvovs drawing sync failed: "_s + QString::fromUtf8(error.what()));
    }
}

} // namespace vantorel
