/*
 * Builds a small preview of a colour choice: an up and a down item, each a coloured square with
 * text in the same colour. MarketColors decides which of the two sample colours means rising, so
 * the preview follows the same rule as its other users.
 */
#include "settings/rising_color_sample.h"

#include <QHBoxLayout>
#include <QLabel>

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The key names the item, and its children add "_swatch" and "_label" to it.
QWidget *colorSwatchLabel(const QString &key, const QString &text, const QColor &color, QWidget *parent)
{
    auto *item = new QWidget(parent);
    item->setObjectName(key);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto *swatch = new QLabel(item);
    swatch->setObjectName(key + u"_swatch"_s);
    swatch->setFixedSize(12, 12);
    // QColor::name gives the "#rrggbb" form, such as "#4caf50" for the sample green, so an alpha
    // value would be dropped.
    swatch->setStyleSheet(u"background-color: %1; border-radius: 3px;"_s.arg(color.name()));
    auto *label = new QLabel(text, item);
    label->setObjectName(key + u"_label"_s);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(u"color: %1; font-weight: 600;"_s.arg(color.name()));
    row->addWidget(swatch, 0, Qt::AlignVCenter);
    row->addWidget(label, 0, Qt::AlignVCenter);
    return item;
}
} // namespace

// The result belongs to the parent. Its colours and texts are fixed here, so another choice needs
// a new sample.
QWidget *risingColorSample(const MarketColors &colors, QWidget *parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString key = u"color_preference_"_s + risingColorName(colors.choice());
    auto *sample = new QWidget(parent);
    sample->setObjectName(key + u"_sample"_s);
    auto *row = new QHBoxLayout(sample);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(colorSwatchLabel(key + u"_up_sample"_s, u"▲ "_s + l10n.pick(u"Up", u"Naik", u"上涨", u"上漲"),
                                    colors.risingColor(kSampleGreen, kSampleRed), sample));
    row->addWidget(colorSwatchLabel(key + u"_down_sample"_s, u"▼ "_s + l10n.pick(u"Down", u"Turun", u"下跌", u"下跌"),
                                    colors.fallingColor(kSampleGreen, kSampleRed), sample));
    // Keeps both items together at the left when the row is wider than they are.
    row->addStretch();
    return sample;
}

} // namespace vantorel
