/*
 * Exports the current scanner view as CSV or PNG, with both ways ending in saveExport(), which
 * hands over the bytes and sends failures to reportExportFailure(). The CSV is built at once from
 * the fields; the image first raises capturingImage, waits for a frame, renders the area and
 * lowers the flag again. The state can end during either wait, so the later steps hold it by
 * QPointer and test it.
 */
#include "panels/scanner/intelligence/export/scanner_export_actions.h"

#include <exception>

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include "chart/chart_share.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/intelligence/export/scanner_export.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

QString failureText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString sessionZone(const ScannerIntelligenceState &state)
{
    return state.session() ? state.session()->timezone() : QString();
}

// The arguments are taken by value so the coroutine owns them while it is suspended; references
// could outlive what they point to.
QCoro::Task<> saveExport(QPointer<ScannerIntelligenceState> state, QByteArray bytes, QString type, QString name)
{
    try {
        // False is a cancelled save panel: no file and nothing to say.
        co_await shareFileBytes(std::move(bytes), std::move(type), std::move(name));
    } catch (const std::exception &error) {
        if (state)
            reportExportFailure(*state, failureText(error));
    }
}

} // namespace

void reportExportFailure(const ScannerIntelligenceState &state, const QString &failure)
{
    debugLog(u"Scanner Intelligence export failed: "_s + failure);
    // The log gets the detailed reason in any case; the user gets only the general message, and
    // only while the panel is shown.
    if (state.shown())
        Messenger::tellCurrent(exportText::failed());
}

QCoro::Task<> exportScannerCsv(ScannerIntelligenceState &state)
{
    const ScannerIntelligenceFields &fields = state.fields();
    const QList<QJsonObject> rows = exportRows(fields);
    if (rows.isEmpty())
        co_return;
    // One clock reading serves both the time column and the file name, so the two agree to the
    // millisecond.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto symbol = scannerExportSymbol(fields);
    const QString view = intelligenceViewName(fields.view);
    const QString text = buildScannerCsv(exportTimeUtcText(now), fields.windowHours, rows, symbol, fields.timeframe,
                                         sessionZone(state), view);
    const QString name = scannerExportFileName(u"csv"_s, symbol, now.toMSecsSinceEpoch(), view);
    co_await saveExport(QPointer(&state), text.toUtf8(), u"text/csv"_s, name);
}

QCoro::Task<> exportScannerImage(ScannerIntelligenceState &state, QWidget *boundary)
{
    const ScannerIntelligenceFields &fields = state.fields();
    // The name is fixed before the wait, so it tells the view and symbol in force when the export
    // was asked for.
    const QString name = scannerExportFileName(u"png"_s, scannerExportSymbol(fields),
                                               QDateTime::currentDateTimeUtc().toMSecsSinceEpoch(),
                                               intelligenceViewName(fields.view));
    if (!state.shown())
        co_return;
    QPointer<ScannerIntelligenceState> self(&state);
    QPointer<QWidget> area(boundary);
    state.update([](ScannerIntelligenceFields &f) { f.capturingImage = true; });
    // The caption is drawn in the controls' place before the area is rendered.
    state.runAfterNextFrame([self, area, name] {
        if (!self)
            return;
        std::optional<QByteArray> png;
        std::optional<QString> failure;
        try {
            if (area)
                png = captureBoundaryPng(area, 2, appliedTheme().surface);
        } catch (const std::exception &error) {
            failure = failureText(error);
        }
        // Reached after a failed capture too, since the exception is caught above; otherwise the
        // caption would stay in place of the controls.
        self->update([](ScannerIntelligenceFields &f) { f.capturingImage = false; });
        if (failure) {
            reportExportFailure(*self, *failure);
            return;
        }
        // Covers an area that was destroyed during the wait, which leaves the picture unset
        // without an exception.
        if (!png || png->isEmpty()) {
            reportExportFailure(*self, u"chart could not be captured"_s);
            return;
        }
        // QCoro starts the task at once and lets it run on after this local ends. Nobody awaits
        // it, so saveExport() has to deal with its failures itself.
        QCoro::Task<> save = saveExport(self, *png, u"image/png"_s, name);
    });
    co_return;
}

} // namespace vantorel
