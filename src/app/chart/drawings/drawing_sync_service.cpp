#include "chart/drawings/drawing_sync_service.h"

#include <cmath>

#include <QJsonDocument>
#include <QScopeGuard>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/json_node.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

QString preferenceKey()
{
    return QString::fromLatin1(kDrawingsPreferenceKey);
}

QJsonArray jsonArrayOf(const QStringList &objects)
{
    QJsonArray array;
    for (const QString &text : objects)
        array.append(QJsonDocument::fromJson(text.toUtf8()).object());
    return array;
}

} // namespace

QString drawingSyncSymbol(const QString &symbol)
{
    return QString(symbol).remove(u'/').toUpper();
}

std::optional<DrawingSyncEntry> readDrawingSyncEntry(const QJsonValue &value, const QString &symbol)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        throw DrawingSyncFormatError("Invalid chart drawing preference");
    const QJsonObject object = value.toObject();
    if (!object.contains(symbol))
        return std::nullopt;
    const QJsonValue entry = object.value(symbol);
    const QJsonValue t = entry.toObject().value(u"t"_s);
    const QJsonValue drawings = entry.toObject().value(u"drawings"_s);
    if (!entry.isObject() || !t.isDouble() || !std::isfinite(t.toDouble()) || std::trunc(t.toDouble()) < 0
        || !drawings.isArray())
        throw DrawingSyncFormatError("Invalid chart drawing entry");
    return DrawingSyncEntry{static_cast<qint64>(std::trunc(t.toDouble())), drawings.toArray()};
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
    m_inFlightKeys.insert(storageKey);
    QPointer<DrawingSyncService> self(this);
    const auto release = qScopeGuard([self, storageKey] {
        if (self)
            self->m_inFlightKeys.remove(storageKey);
    });
    co_await controller->pendingWrites();
    if (!controller || controller->isDisposed())
        co_return;
    const qint64 localStamp = controller->modifiedAt();
    const bool hasStored = controller->hasStoredDrawings();
    const QJsonArray local = jsonArrayOf(controller->drawingsToJsonList());
    const QJsonValue fetched = co_await m_api.fetchUiPreference(preferenceKey(), token);
    const std::optional<DrawingSyncEntry> remote = readDrawingSyncEntry(fetched, key);
    // A local change (or a switch) during the fetch wins: the next run pushes it.
    if (!self || !controller || controller->isDisposed() || controller->storageKey() != storageKey
        || controller->modifiedAt() != localStamp)
        co_return;
    if (!remote) {
        if (hasStored)
            co_await pushDrawingsToAccount(token, key, localStamp, local, fetched);
        co_return;
    }
    if (!hasStored || localStamp < remote->stamp || (localStamp == remote->stamp && local != remote->drawings)) {
        co_await adoptRemoteDrawings(*controller, remote->drawings, remote->stamp);
        co_return;
    }
    if (localStamp > remote->stamp)
        co_await pushDrawingsToAccount(token, key, localStamp, local, fetched);
}

QCoro::Task<bool> DrawingSyncService::adoptRemoteDrawings(ChartDrawingController &controllerRef, QJsonArray drawings,
                                                          qint64 stamp)
{
    QPointer<ChartDrawingController> controller(&controllerRef);
    if (controller->isLoading() || stamp < 0 || drawings.size() > kMaxAdopted)
        co_return false;
    QList<ChartDrawing> adopted;
    adopted.reserve(drawings.size());
    for (const QJsonValue &value : drawings) {
        const QByteArray text = value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                                 : QByteArray("null");
        if (const std::optional<JsonNode> node = parseJsonNode(QString::fromUtf8(text))) {
            if (std::optional<ChartDrawing> drawing = readChartDrawing(*node))
                adopted.append(std::move(*drawing));
        }
    }
    if (!controller->adoptDrawings(std::move(adopted), stamp))
        co_return false;
    co_await controller->pendingWrites();
    co_return true;
}

QCoro::Task<> DrawingSyncService::pushDrawingsToAccount(QString token, QString symbol, qint64 stamp,
                                                        QJsonArray drawings, QJsonValue fetched)
{
    QJsonObject value = fetched.isObject() ? fetched.toObject() : QJsonObject();
    QJsonObject entry;
    entry.insert(u"t"_s, static_cast<double>(stamp));
    entry.insert(u"drawings"_s, drawings);
    value.insert(symbol, entry);
    co_await m_api.saveUiPreference(preferenceKey(), value, token);
}

ChartDrawingSync::ChartDrawingSync(ChartDrawingController &controller, ApiClient api, Hooks hooks,
                                   QObject *parent)
    : QObject(parent), m_controller(&controller), m_service(std::move(api)), m_hooks(std::move(hooks))
{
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
    m_lastSyncedText = m_controller->encodeDrawingsJson();
    auto task = syncChartDrawingsToAccount();
    Q_UNUSED(task);
}

void ChartDrawingSync::onControllerChanged()
{
    if (!m_controller || m_controller->isLoading() || m_controller->applyingRemoteDrawings())
        return;
    const QString text = m_controller->encodeDrawingsJson();
    if (text == m_lastSyncedText)
        return;
    m_lastSyncedText = text;
    m_changeTimer.start();
}

QCoro::Task<> ChartDrawingSync::syncChartDrawingsToAccount()
{
    if (!m_controller || !m_symbol || (m_hooks.shown && !m_hooks.shown()))
        co_return;
    const QString token = m_hooks.token ? m_hooks.token() : QString();
    if (token.isEmpty())
        co_return;
    m_changeTimer.stop();
    QPointer<ChartDrawingSync> self(this);
    QPointer<ChartDrawingController> controller = m_controller;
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
