// The comparison point of the start-up benchmark: a bare Qt Widgets window showing one label.
#include <QApplication>
#include <QLabel>

#include "startup_probe.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel label(u"Vantorel"_s);
    label.setObjectName(u"bare_label"_s);
    // The size of the program's first window, so both paint as many pixels.
    label.resize(1280, 820);
    vantorel::shell::installStartupProbe(u"bare_label"_s);
    label.show();
    return QApplication::exec();
}
