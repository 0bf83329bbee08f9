#include "panels/forecast/forecast_card_view.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "panels/forecast/forecast_label_access.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_table.h"
#include "panels/forecast/forecast_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ForecastCardView::ForecastCardView(const QString &symbol, const QList<int> &horizons, const ForecastRowsByHorizon &shown,
                                   QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"forecast-card:"_s + symbol);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto *title = new QLabel(symbol, this);
    title->setObjectName(u"forecast-card-title:"_s + symbol);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);

    const ThemeTokens &theme = appliedTheme();
    const AppLocalizations &l10n = AppLocalizations::current();
    QStringList titles;
    ForecastTableRow readiness{.label = forecastText::readinessFilter(), .cells = {}, .emphasised = false};
    for (int horizon : horizons) {
        titles.append(forecastHorizonText(horizon));
        const auto row = shown.constFind(horizon);
        if (row == shown.constEnd()) {
            readiness.cells.append({.text = u"\u2014"_s, .color = forecastMutedColor(theme)});
            continue;
        }
        const QJsonValue status = row->value(u"status"_s);
        readiness.cells.append({.text = forecastStatusLabel(status, l10n),
                                .color = status == QJsonValue(u"SHADOW"_s) ? forecastMutedColor(theme)
                                                                           : forecastWarningColor(theme)});
    }
    m_readiness = new ForecastTable(symbol + u":readiness"_s, forecastText::metric(), titles, {readiness}, this);
    column->addWidget(m_readiness);
}

void ForecastCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.setBrush(theme.surfaceContainerLow.isValid() ? theme.surfaceContainerLow : theme.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace vantorel
