#include "file_selector_service.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace vantorel::shell {
namespace {
// "Label (*.pdf *.png)"; an extension that is no plain word is left out, so a caller cannot widen
// the filter with wildcards, and brackets leave the label so it cannot open a pattern list.
QString filterOf(const QVariantMap &group)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9]+$"_s);
    QStringList patterns;
    for (const QString &extension : group.value(u"extensions"_s).toStringList()) {
        if (plain.match(extension).hasMatch())
            patterns.append(u"*."_s + extension);
    }
    if (patterns.isEmpty())
        return {};
    const QString label = group.value(u"label"_s).toString().remove(u'(').remove(u')').trimmed();
    return label + u" ("_s + patterns.join(u' ') + u')';
}
} // namespace

QString fileSelectorFilter(const QVariantMap &arguments)
{
    QStringList filters;
    for (const QVariant &group : arguments.value(u"acceptedTypeGroups"_s).toList()) {
        if (const QString filter = filterOf(group.toMap()); !filter.isEmpty())
            filters.append(filter);
    }
    return filters.join(u";;"_s);
}

PlatformChannel::Handler fileSelectorHandler()
{
    return [](QString method, QVariantMap arguments) -> QCoro::Task<QVariant> {
        if (method == u"getSavePath") {
            // The suggested name is a plain file name: no folder can be slipped into it.
            const QString suggested = QFileInfo(arguments.value(u"suggestedName"_s).toString()).fileName();
            const QString folder = arguments.value(u"initialDirectory"_s).toString();
            const QString start = !folder.isEmpty() && QFileInfo(folder).isDir() ? QDir(folder).filePath(suggested)
                                                                                 : suggested;
            const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), start);
            co_return path.isEmpty() ? QVariant() : QVariant(path);
        }
        if (method != u"openFile")
            throw PlatformException(u"not_implemented"_s, u"The file selector does not implement "_s + method);
        const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                                          fileSelectorFilter(arguments));
        co_return path.isEmpty() ? QVariant() : QVariant(path);
    };
}

} // namespace vantorel::shell
