#pragma once

#include <optional>

#include <QObject>
#include <QSizeF>
#include <QString>

namespace vantorel {

class PreferencesStore;

enum class AppTextSize { Small, Medium, Large, ExtraLarge };

// "small", "medium", "large", "extraLarge".
QString textSizeName(AppTextSize size);
// Exact names only.
std::optional<AppTextSize> textSizeFromName(const QString &name);

// The factor of a text size on a screen of the given logical size: compact, wide and other
// screens each have their own row of factors.
double appTextScaleFor(AppTextSize size, QSizeF screen);
// The scale applied to every text: the app's factor times the system's own, within 0.8 to 2.0.
double effectiveTextScale(double appScale, double systemScale);

// The app-wide text size, stored on the device under "text_size". Medium until loaded.
class TextSizeSettings final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextSizeSettings)
public:
    explicit TextSizeSettings(PreferencesStore &store, QObject *parent = nullptr);

    AppTextSize textSize() const { return m_size; }
    double appTextScale(QSizeF screen) const { return appTextScaleFor(m_size, screen); }

    // The stored size, medium when none or an unknown name is stored; always notifies.
    void load();
    // A different size is taken, stored and announced; a failed write is logged and the size
    // still applies.
    void setTextSize(AppTextSize size);

Q_SIGNALS:
    void changed();

private:
    PreferencesStore &m_store;
    AppTextSize m_size = AppTextSize::Medium;
};

} // namespace vantorel
