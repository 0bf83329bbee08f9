/*
 * Resolves test paths from environment variables, falling back to compiled-in defaults or, for
 * pictures, a temporary folder. A variable set to an empty string overrides the defaults but not
 * the temporary folder.
 */
#include "test_paths.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace vantorel::test {

QString certDir()
{
    return qEnvironmentVariable("VANTOREL_CERT_DIR", QStringLiteral(VANTOREL_DEFAULT_CERT_DIR));
}

QString testDataDir()
{
    return qEnvironmentVariable("VANTOREL_TEST_DATA", QStringLiteral(VANTOREL_DEFAULT_TEST_DATA));
}

QString standinProgram()
{
    return qEnvironmentVariable("VANTOREL_STANDIN", QStringLiteral(VANTOREL_DEFAULT_STANDIN));
}

QString shotsDir()
{
    const QString chosen = qEnvironmentVariable("VANTOREL_SHOTS");
    if (!chosen.isEmpty()) {
        QDir().mkpath(chosen);
        return chosen;
    }
    // Static, so repeated calls share one folder.
    static QTemporaryDir fresh;
    return fresh.path();
}

} // namespace vantorel::test
