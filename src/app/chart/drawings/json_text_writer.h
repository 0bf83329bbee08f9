#pragma once

#include <QString>
#include <QStringView>

namespace vantorel {

// The shortest decimal text that reads back as the same double; whole numbers keep ".0"
// (65000.0) so that a reader still sees a floating-point number. Magnitudes from 1e-6 up to
// 1e21 are written plainly, others in exponent form; non-finite values as NaN, Infinity and
// -Infinity.
QString shortestDoubleText(double value);

// The one writer of drawing JSON: compact, keys in the order they are appended.
void appendJsonString(QString &out, QStringView text);
// Non-finite values, which JSON cannot hold, are written as null.
void appendJsonDouble(QString &out, double value);
void appendJsonInteger(QString &out, qint64 value);
void appendJsonBool(QString &out, bool value);

// Writes the braces and the commas between members.
class JsonObjectText
{
public:
    explicit JsonObjectText(QString &out);
    // Writes the name and the colon; the value follows with one of the append functions.
    QString &key(QStringView name);
    void close();

private:
    QString &m_out;
    bool m_first = true;
};

} // namespace vantorel
