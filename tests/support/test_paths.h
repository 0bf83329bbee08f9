#pragma once

#include <QString>

namespace vantorel::test {

// Folders handed to every test by CTest.
QString certDir();
QString testDataDir();
QString standinProgram();

} // namespace vantorel::test
