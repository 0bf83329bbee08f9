#include "alerts/alert_price_step.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
bool isPositive(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value > 0;
}

// Exact for every exponent a double can take: positive powers up to 1e22 are exact, and the
// quotient is correctly rounded, so 10^-3 is the double that "0.001" reads as.
double powerOfTen(int exponent)
{
    double power = 1;
    for (int i = 0; i < std::abs(exponent); ++i)
        power *= 10;
    return exponent >= 0 ? power : 1 / power;
}
} // namespace

int decimalExponent(double value)
{
    // 17 significant digits tell every double apart, so the largest double below a power of ten
    // never prints as that power, and the double nearest a power always does.
    const QString scientific = QString::number(value, 'e', 16);
    return QStringView(scientific).mid(scientific.indexOf(u'e') + 1).toInt();
}

int alertPriceDecimals(std::optional<double> current)
{
    if (!isPositive(current))
        return 2;
    return std::clamp(4 - decimalExponent(*current), 2, 10);
}

double priceStep(std::optional<double> current)
{
    const double base = isPositive(current) ? *current : 1.0;
    // floor(log10(base / 1000)) is floor(log10(base)) - 3 without the rounding of the product.
    return powerOfTen(decimalExponent(base) - 3);
}

QString formatAlertPriceInput(double price, std::optional<double> current)
{
    return QString::number(price, 'f', alertPriceDecimals(current));
}

} // namespace vantorel
