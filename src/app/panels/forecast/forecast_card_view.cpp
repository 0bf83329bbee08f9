/*
 * Shows one coin's forecast card as a framed column: a title, the summary blocks of its plan and,
 * where the plan asks for it, an expandable details section. The constructor builds the content
 * and keeps just the kind of border, while the colours are taken from the applied theme at each
 * paint.
 */
#include "panels/forecast/forecast_card_view.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_block_views.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/cards/forecast_expansion_tile.h"
#include "panels/forecast/forecast_formats.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Works on its own copy, so the theme's colour keeps its opacity.
QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

ForecastCardView::ForecastCardView(ForecastCardRows rows, const ForecastCardContext &context,
                                   ForecastPageStore *store, QWidget *parent)
    : QFrame(parent)
{
    // A copy rather than a reference, because rows is moved from in the same call that still reads
    // the symbol for the tile's texts.
    const QString symbol = rows.symbol;
    setObjectName(u"forecast-record:"_s + symbol);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto *title = new QLabel(symbol, this);
    title->setObjectName(u"forecast-card-title:"_s + symbol);
    title->setTextFormat(Qt::PlainText);
    QFont semiBold = title->font();
    semiBold.setWeight(QFont::DemiBold);
    title->setFont(semiBold);
    column->addWidget(title);

    // The plan needs the full rows, so it is made before they are moved into the tile's callback.
    const ForecastCardPlan plan = planForecastCard(rows, context);
    m_border = plan.border;
    addForecastBlocks(*column, plan.body, store, this);
    if (plan.details) {
        const AppLocalizations &l10n = context.l10n;
        // Made on the first opening only: a closed card costs its summary alone.
        m_details = new ForecastExpansionTile(
            symbol + u":forecast-details-expand"_s, forecastCardText::kDetails.in(l10n),
            forecastCardText::kDetailsSubtitle.in(l10n), forecastDetailsStorageKey(symbol), store,
            [rows = std::move(rows), context, store](QVBoxLayout &content, QWidget *owner) {
                // Runs later than the constructor, so it works on its own rows and context; store
                // is held as a plain pointer and must still exist then.
                addForecastBlocks(content, forecastCardBlocks(rows, context), store, owner);
            },
            this);
        column->addWidget(m_details);
    }
}

QColor ForecastCardView::borderColor() const
{
    const ThemeTokens &theme = appliedTheme();
    switch (m_border) {
    case ForecastCardBorder::Warning:
        return withAlpha(forecastWarningColor(theme), 0.5f);
    case ForecastCardBorder::Primary:
        return withAlpha(theme.primary, 0.5f);
    case ForecastCardBorder::Ordinary:
        break;
    }
    return theme.outlineVariant;
}

void ForecastCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(theme.surfaceContainerLow.isValid() ? theme.surfaceContainerLow : theme.surface);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the line inside the
    // widget: at a width of 200 the path runs from 0.5 to 199.5 and the line covers 0 to 200.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace vantorel
