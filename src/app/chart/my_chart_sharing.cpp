// Do Vuvov's image: shared as a file or copied to the clipboard.
#include "chart/my_chart_screen.h"

#include <stdexcept>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>

#include "chart/chart_share.h"
#include "chart/chart_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Falls back to the theme's plain surface colour when surfaceContainerLow holds no valid colour.
// The shared PNG and the copied image both take their backdrop from here, so they match.
QColor MyChartScreen::chartImageBackground() const
{
    const ThemeTokens &theme = appliedTheme();
    return theme.surfaceContainerLow.isValid() ? theme.surfaceContainerLow : theme.surface;
}

std::optional<QImage> MyChartScreen::chartImage()
{
    return captureBoundaryImage(m_body, chartImageRatio(devicePixelRatioF()), chartImageBackground());
}

QCoro::Task<> MyChartScreen::shareChartImage()
{
    // The screen may be deleted while the share is awaited, so past that point members are reached
    // through this pointer alone.
    QPointer self(this);
    const MyChartScreenState &s = *m_state;
    const CandlePayload payload = s.candlePayload();
    // The payload's own symbol and timeframe come first; without a payload, or when a field is no
    // string, the state's choice or an empty text goes into the file name.
    const QString symbol = payload && payload->value(u"symbol"_s).isString() ? payload->value(u"symbol"_s).toString()
                                                                              : s.chartSymbol().value_or(QString());
    const QString timeframe = payload && payload->value(u"timeframe"_s).isString()
                                  ? payload->value(u"timeframe"_s).toString()
                                  : s.chartTimeframe().value_or(QString());
    try {
        const std::optional<QByteArray> bytes =
            captureBoundaryPng(m_body, chartImageRatio(devicePixelRatioF()), chartImageBackground());
        // Thrown so that an empty capture ends in the same log line and message as a failed share.
        if (!bytes)
            throw std::runtime_error("chart not laid out");
        if (!m_state->attached())
            co_return;
        const QDateTime now = chartImageTime(QDateTime::currentDateTimeUtc(), m_services.session.timezone());
        auto saving = shareFileBytes(*bytes, u"image/png"_s, chartImageFileName(symbol, timeframe, now), chartImageFolder());
        // Awaited inside the try, so an exception from the saving reaches the handler below.
        co_await saving;
    } catch (const std::exception &error) {
        qWarning().noquote() << u"Do Vuvov share failed: "_s + QString::fromUtf8(error.what());
        // The log line above is written either way; the message needs the screen to be still
        // there.
        if (self)
            Messenger::tellCurrent(chartText::couldNotShare());
    }
}

void MyChartScreen::copyChartImage()
{
    const std::optional<QImage> image = chartImage();
    // A failed capture returns before the clipboard is touched, so its earlier content stays.
    if (!image) {
        Messenger::tellCurrent(chartText::couldNotShare());
        return;
    }
    QApplication::clipboard()->setImage(*image);
    Messenger::tellCurrent(chartText::chartImageCopied());
}

} // namespace vantorel
