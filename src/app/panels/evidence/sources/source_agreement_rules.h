#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/settings/market_colors.h"

namespace vantorel {

class AppLocalizations;

// Source Agreement's readings of one response.

// The answer's "data" entries that are JSON objects, in order.
QList<QJsonObject> sourceAgreementRows(const std::optional<QJsonObject> &response);
// The canonical pairs of the rows' symbols, empty ones dropped, each once, in text order; the
// chosen coin appended when it is not "ALL" and not among them.
QStringList sourceAgreementSymbolChoices(const QList<QJsonObject> &rows, const QString &selected);
// A row's symbol as its canonical pair ("BTCUSDT" gives "BTC/USDT"); empty when absent.
QString sourceAgreementPair(const QJsonObject &row);
// The rows for the chosen coin ("ALL": every row), in the answer's order.
QList<int> sourceAgreementShownRows(const QList<QJsonObject> &rows, const QString &selected);
// The lists the answer offers; absent, not a list or empty: the defaults (the selectors need a
// first choice).
QStringList evidenceSourceKeys(const std::optional<QJsonObject> &response);
QList<int> sourceAgreementWindowChoices(const std::optional<QJsonObject> &response);
QStringList sourceAgreementSortChoices(const std::optional<QJsonObject> &response);
// What the selectors show: the state's value when offered, else the first choice.
int shownSourceAgreementWindow(int windowHours, const QList<int> &choices);
QString shownSourceAgreementSort(const QString &sort, const QStringList &choices);
// "BTC/USDT · Conflicts first · 6h" ("All" for "ALL").
QString sourceAgreementSummaryLine(const AppLocalizations &language, const QString &selected, const QString &sort,
                                   int windowHours);

// A source's direction code in the row ("NO_DATA" when missing), and how many values of the
// row's sources map have the code.
QString sourceDirection(const QJsonObject &row, const QString &key);
int countSourcesInDirection(const QJsonObject &sources, const QString &code);
QString consensusOf(const QJsonObject &row);
// Whether a tile of this direction contradicts the consensus (only LONG/SHORT against LONG/SHORT).
bool contradictsConsensus(const QString &direction, const QString &consensus);

QColor sourceDirectionColor(const QString &code, const MarketColors &colors = MarketColors());
QColor contradictionColor();

// The card's agreement summary ("2 bullish · 1 bearish", "3 of 4 agree", Chinese "4 项中 3 项一致")
// and the against count ("1 against") when one is shown.
struct SourceAgreementSummary
{
    QString text;
    std::optional<QString> against;
};
SourceAgreementSummary sourceAgreementSummary(const AppLocalizations &language, const QJsonObject &row, int sourceCount);

} // namespace vantorel
