#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// Cell formats of the tables and the details; a value that is absent or null is missing ("—").
QString shadowFixedText(const QJsonValue &value, int decimals, const QString &suffix);
QString shadowSignedR(const QJsonValue &value);
// The rise colour above 0, the fall colour below; none when missing or exactly 0.
std::optional<QColor> shadowRColor(const QJsonValue &value);
QString shadowLatenessText(const QJsonValue &atr, const QJsonValue &percent);
// confirm_profile " / " trend_profile, each "—" when missing.
QString shadowProfilesText(const QJsonObject &book);
// The rise and fall colours of the R cells and the direction cell.
QColor shadowRiseColor();
QColor shadowFallColor();

// A trade's cell by column of the trades table.
QString shadowTradeCell(const QJsonObject &trade, int column, const QString &label, const AppLocalizations &l10n);
std::optional<QColor> shadowTradeColor(const QJsonObject &trade, int column);
bool isOpenShadowTrade(const QJsonObject &trade);
// A book's cell by column of the books table (the Book and Details cells are painted).
QString shadowBookCell(const QJsonObject &book, int column);
std::optional<QColor> shadowBookColor(const QJsonObject &book, int column);

// The three diagnostic lines of the book details.
QString guardSplitLine(const QJsonValue &guard, const AppLocalizations &l10n);
QString triggerFunnelLine(const QJsonValue &funnel, const AppLocalizations &l10n);
QString sharedMovesLine(const QJsonValue &versus, const AppLocalizations &l10n);

// The live book's label from the answer's choices.
QString liveBookLabel(const QJsonObject &liveBook, const std::optional<QString> &key, const AppLocalizations &l10n);
// "2024-05-01T12:34:56.789Z" → "2024-05-01 12:34:56 UTC".
QString liveBookTime(const QString &updatedAt);
// "14d", "14 hari", "14天".
QString shadowWindowLabel(int days, const AppLocalizations &l10n);

} // namespace vantorel
