#pragma once

#include <QString>

namespace vantorel::test {

// Folders handed to every test by CTest.
QString certDir();
QString testDataDir();
QString standinProgram();
// Where render tests save their pictures: VANTOREL_SHOTS when set, to look at them; else a
// fresh temporary folder of this run, removed when the test program ends.
QString shotsDir();

} // namespace vantorel::test
