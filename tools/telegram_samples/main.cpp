/*
 * Renders the sample posts of each language to PNG files without needing a display. For each
 * language code it makes the folder, takes the texts from sampleMessages() and paints them with
 * paintSampleMessage() in a font picked for that language. The first folder or file that fails
 * ends the run with 1 and leaves the images already written.
 */
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

#include "sample_messages.h"
#include "sample_painter.h"

using namespace Qt::StringLiterals;
using namespace vantorel::tools;

namespace {
// The two Chinese scripts get separate families because the same character can be drawn
// differently in each.
QString fontFamilyFor(const QString &language)
{
    if (language == u"zh"_s)
        return u"Noto Sans CJK SC"_s;
    if (language == u"zh_Hant"_s)
        return u"Noto Sans CJK TC"_s;
    return u"DejaVu Sans"_s;
}
} // namespace

// Writes <out>/<language>/<file> for the four language folders.
int main(int argc, char *argv[])
{
    // Has to come before QGuiApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: telegram-sample-generator <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const QString &language : {u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s}) {
        if (!out.mkpath(language)) {
            err << "cannot create " << out.filePath(language) << '\n';
            return 1;
        }
        for (const SampleMessage &message : sampleMessages(language)) {
            const QImage image = paintSampleMessage(message, fontFamilyFor(language));
            const QString path = out.filePath(language + u'/' + message.file);
            QImageWriter writer(path, "png");
            writer.setQuality(0); // PNG: the strongest compression
            if (!writer.write(image)) {
                err << "cannot write " << path << ": " << writer.errorString() << '\n';
                return 1;
            }
        }
    }
    return 0;
}
