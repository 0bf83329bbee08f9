#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "panels/forecast/cards/forecast_card_sections.h"

namespace vantorel {

class AppLocalizations;

QString researchStatusLabel(const QJsonValue &code, const AppLocalizations &l10n);
QString coverageStatusLabel(const QJsonValue &code, const AppLocalizations &l10n);
// A capacity entry's fold targets joined by " / " (or "—"), " · ≥ " and the per-fold requirement.
QString foldTargetsText(const QJsonObject &capacity);
// Rule A of a cost book's cell: rates of n for the three outcome counts, dashes for R when n is 0,
// three decimals otherwise.
QString costBookCell(const QString &field, const QJsonObject &book);

QString researchStorageKey(const QString &symbol);
// The collapsible historical research block of a card's Validation view, none when the response
// holds no research for the symbol. Its content is made on its first opening.
ForecastBlocks buildResearchReport(const QString &symbol, const QList<int> &horizons, const ForecastCardContext &context);
// The blocks inside the research block.
ForecastBlocks researchReportContent(const QString &symbol, const QList<int> &horizons, const QJsonObject &research,
                                     const ForecastCardContext &context);

} // namespace vantorel
