#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The readable label of a shadow book: from its key (trade rows, trade options, live-book
// choices) or from the book's own fields (book rows, details, book options).
QString shadowBookLabel(const QJsonObject &row, const AppLocalizations &l10n);
QString shadowBookLabelFromFields(const QJsonObject &book, const AppLocalizations &l10n);

// A built-in preset's label, else the fallback.
QString shadowPresetLabel(const QString &presetKey, const QString &fallback, const AppLocalizations &l10n);

// The number text of a label part: whole numbers without decimals, others in their shortest form.
QString formatShadowNumber(const QJsonValue &value);
QString formatShadowNumber(double value);

struct ShadowExitFlags
{
    bool bearDivergence = false;
    std::optional<QString> dayStop;
    bool btcDirection = false;
    std::optional<QString> btcEr;
    std::optional<QString> trailing; // the code: "live", "1.5atr", "2r"
    bool trendSplit = false;
};
void appendShadowEntryFlags(QString &label, const std::optional<QString> &lateness,
                            const std::optional<QString> &pullback, bool noDirectionCheck,
                            const AppLocalizations &l10n);
void appendShadowExitFlags(QString &label, const ShadowExitFlags &flags, const AppLocalizations &l10n);

} // namespace vantorel
