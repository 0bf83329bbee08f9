#include <QCoreApplication>
#include <QJsonDocument>

#include "console_output.h"
#include "quit_on_signal.h"
#include "standin_options.h"
#include "standin_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel::standin;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vantorel-standin"_s);

    QString error;
    const std::optional<StandinOptions> options = parseStandinOptions(app.arguments(), error);
    if (!options) {
        printErrorLine(error);
        return 2;
    }
    quitOnTerminationSignals();

    StandinServer server(*options);
    if (!server.start(error)) {
        printErrorLine(u"vantorel-standin: "_s + error);
        return 1;
    }
    // Printed only after a successful start, so whoever reads the line can use the ports in it at
    // once.
    printOutputLine(u"vantorel-standin ready "_s
                    + QString::fromUtf8(QJsonDocument(server.ports()).toJson(QJsonDocument::Compact)));
    return app.exec();
}
