/*
 * Writes each line as UTF-8 with its newline in a single call and flushes, so a reader on a pipe
 * gets it without delay.
 */
#include "console_output.h"

#include <cstdio>

namespace vantorel::standin {

void printOutputLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void printErrorLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace vantorel::standin
