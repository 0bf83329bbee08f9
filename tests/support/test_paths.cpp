#include "test_paths.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace vantorel::test {

QString certDir()
{
    return qEnvironmentVariable("VANTOREL_CERT_DIR");
}

QString testDataDir()
{
    return qEnvironmentVariable("VANTOREL_TEST_DATA");
}

QString standinProgram()
{
    return qEnvironmentVariable("VANTOREL_STANDIN");
}

} // namespace vantorel::test
