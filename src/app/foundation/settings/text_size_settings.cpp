/*
 * Holds the chosen text size, keeps its name in the preferences store and turns it into a font
 * factor. The factor comes from one of three rows picked by screen layout, and is then multiplied
 * by the system's scale and clamped. Changes are stored before changed() goes out.
 */
#include "foundation/settings/text_size_settings.h"

#include <algorithm>

#include "foundation/values/layout_scale.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/setting_write.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kTextSizeKey = u"text_size"_s;

struct ScaleRow
{
    double small, medium, large, extraLarge;
    double of(AppTextSize size) const
    {
        switch (size) {
        case AppTextSize::Small: return small;
        case AppTextSize::Large: return large;
        case AppTextSize::ExtraLarge: return extraLarge;
        // Medium leaves the switch and shares the final return with any value outside the enum.
        case AppTextSize::Medium: break;
        }
        return medium;
    }
};
constexpr ScaleRow kCompact{0.88, 0.96, 1.08, 1.2};
constexpr ScaleRow kWide{0.98, 1.08, 1.22, 1.38};
constexpr ScaleRow kOther{0.9, 1.0, 1.15, 1.3};
} // namespace

QString textSizeName(AppTextSize size)
{
    switch (size) {
    case AppTextSize::Small: return u"small"_s;
    case AppTextSize::Large: return u"large"_s;
    case AppTextSize::ExtraLarge: return u"extraLarge"_s;
    case AppTextSize::Medium: break;
    }
    return u"medium"_s;
}

std::optional<AppTextSize> textSizeFromName(const QString &name)
{
    // Searching through textSizeName keeps the spelling in one place, but a new size must be added
    // to this list or its stored name will not load.
    for (AppTextSize size : {AppTextSize::Small, AppTextSize::Medium, AppTextSize::Large, AppTextSize::ExtraLarge}) {
        if (textSizeName(size) == name)
            return size;
    }
    return std::nullopt;
}

double appTextScaleFor(AppTextSize size, QSizeF screen)
{
    // Compact is tested first, so it wins if a screen meets both tests.
    if (isCompactLayout(screen))
        return kCompact.of(size);
    if (isWideLayout(screen))
        return kWide.of(size);
    return kOther.of(size);
}

double effectiveTextScale(double appScale, double systemScale)
{
    // For example, extra large on a wide screen with a system scale of 1.5 gives 1.38 * 1.5 =
    // 2.07, which is cut to 2.0.
    return std::clamp(appScale * systemScale, 0.8, 2.0);
}

TextSizeSettings::TextSizeSettings(PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

void TextSizeSettings::load()
{
    m_size = textSizeFromName(m_store.getString(kTextSizeKey).value_or(QString())).value_or(AppTextSize::Medium);
    Q_EMIT changed();
}

void TextSizeSettings::setTextSize(AppTextSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    storeSettingText(m_store, kTextSizeKey, textSizeName(size));
    Q_EMIT changed();
}

} // namespace vantorel
