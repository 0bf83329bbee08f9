#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace vantorel {

// How a provider's button is marked. Known providers get a neutral monogram of their name, any
// other a neutral key; no company's brand mark is drawn for a provider it does not belong to.
enum class ProviderGlyph { Monogram, Key };

ProviderGlyph providerGlyph(const QString &providerCode);
QIcon providerIcon(const QString &providerCode, const QColor &color);

} // namespace vantorel
