#pragma once

#include <optional>

#include <QList>
#include <QString>

namespace vantorel {

class JsonNode;

enum class FibLineStyle { Solid, Dashed, Dotted };

QString fibLineStyleName(FibLineStyle style);

inline constexpr qint64 kDefaultFibLevelColor = 0xff42a5f5;

// One level of a Fibonacci drawing: 0 at anchor point 1, 1 at anchor point 0.
class FibonacciLevel
{
public:
    FibonacciLevel(double ratio, bool enabled, qint64 color);

    double ratio() const { return m_ratio; }
    bool enabled() const { return m_enabled; }
    qint64 color() const { return m_color; }

    bool operator==(const FibonacciLevel &) const = default;

private:
    double m_ratio;
    bool m_enabled;
    qint64 m_color;
};

struct FibonacciLevelChanges
{
    std::optional<double> ratio;
    std::optional<qint64> color;
    std::optional<bool> enabled;
};
FibonacciLevel copyFibonacciLevel(const FibonacciLevel &level, const FibonacciLevelChanges &changes);

// The ten levels new drawings start with, seven of them enabled.
const QList<FibonacciLevel> &defaultFibonacciLevels();
// "smhdwM": seconds to months; "m" and "M" differ.
const QString &fibonacciUnitLetters();

// Every field of the settings, with its default.
struct FibonacciSettingsFields
{
    bool extendLeft = true;
    bool extendRight = true;
    bool price = true;
    bool percent = true;
    bool decimal = false;
    bool right = false;
    bool trend = true;
    bool background = false;
    bool oneColor = false;
    bool shared = false;
    double width = 2;
    double backgroundOpacity = 0.12;
    double opacity = 1;
    FibLineStyle style = FibLineStyle::Solid;
    qint64 backgroundColor = kDefaultFibLevelColor;
    // Unit letters in insertion order, each once.
    QString groups = fibonacciUnitLetters();
    QList<FibonacciLevel> levels = defaultFibonacciLevels();

    bool operator==(const FibonacciSettingsFields &) const = default;
};

// The settings a Fibonacci drawing carries. Immutable: copyFibonacciSettings makes changed copies.
class FibonacciSettings
{
public:
    FibonacciSettings() = default;
    explicit FibonacciSettings(FibonacciSettingsFields fields);

    bool extendLeft() const { return m.extendLeft; }
    bool extendRight() const { return m.extendRight; }
    bool price() const { return m.price; }
    bool percent() const { return m.percent; }
    bool decimal() const { return m.decimal; }
    bool right() const { return m.right; }
    bool trend() const { return m.trend; }
    bool background() const { return m.background; }
    bool oneColor() const { return m.oneColor; }
    bool shared() const { return m.shared; }
    double width() const { return m.width; }
    double backgroundOpacity() const { return m.backgroundOpacity; }
    double opacity() const { return m.opacity; }
    FibLineStyle style() const { return m.style; }
    qint64 backgroundColor() const { return m.backgroundColor; }
    const QString &groups() const { return m.groups; }
    const QList<FibonacciLevel> &levels() const { return m.levels; }
    const FibonacciSettingsFields &fields() const { return m; }

    bool operator==(const FibonacciSettings &) const = default;

private:
    FibonacciSettingsFields m;
};

struct FibonacciSettingsChanges
{
    std::optional<bool> extendLeft, extendRight, price, percent, decimal, right, trend, background, oneColor, shared;
    std::optional<double> width, backgroundOpacity, opacity;
    std::optional<FibLineStyle> style;
    std::optional<qint64> backgroundColor;
    std::optional<QString> groups;
    std::optional<QList<FibonacciLevel>> levels;
};

FibonacciSettings newFibonacciSettings(FibonacciSettingsFields fields = {});
FibonacciSettings copyFibonacciSettings(const FibonacciSettings &settings, const FibonacciSettingsChanges &changes);

// Appends the settings object; a base colour, when given, is written last as "baseColor" (the
// stored Fibonacci defaults).
void appendFibonacciSettingsJson(QString &out, const FibonacciSettings &settings,
                                 std::optional<qint64> baseColor = std::nullopt);
QString fibonacciSettingsToJson(const FibonacciSettings &settings);
void appendFibonacciLevelJson(QString &out, const FibonacciLevel &level);
// Never fails: what cannot be read takes its default, numbers are clamped.
FibonacciSettings readFibonacciSettings(const JsonNode &value);

// The unit letter of a timeframe such as "15m" or "1M"; none for anything else ("1mo", "m").
std::optional<QChar> timeframeUnit(const QString &timeframe);

} // namespace vantorel
