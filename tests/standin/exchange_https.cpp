#include "exchange_https.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTest>

#include "foundation/net/tls_trust.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;

namespace vantorel::test {

QStringList marketArgs(int seed)
{
    return {u"--market-seed"_s, QString::number(seed), u"--market-time"_s, QString::number(kMarketNow)};
}

QString withMarketTimes(const QString &query)
{
    // With "{now-60000}" the captured offset is -60000 and the result 1797399952345; a bare
    // "{now}" captures nothing, which converts to 0.
    static const QRegularExpression token(u"\\{now([+-]\\d+)?\\}"_s);
    QString out = query;
    for (QRegularExpressionMatch m = token.match(out); m.hasMatch(); m = token.match(out))
        out.replace(m.capturedStart(), m.capturedLength(), QString::number(kMarketNow + m.captured(1).toLongLong()));
    return out;
}

QJsonArray ExchangeAnswer::array() const
{
    return QJsonDocument::fromJson(body).array();
}

QJsonObject ExchangeAnswer::object() const
{
    return QJsonDocument::fromJson(body).object();
}

ExchangeAnswer exchangeGet(const QString &url)
{
    static const QSslConfiguration tls = makeSslConfiguration(certDir() + u"/ca.pem"_s);
    // A client of its own each time: one kept in a static would outlive the application.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(tls);
    // Declared after the manager, so the reply is destroyed first, while its manager still exists.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    ExchangeAnswer answer;
    if (!QTest::qWaitFor([&reply] { return reply->isFinished(); }, 30000))
        return answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    return answer;
}

ExchangeAnswer exchangeGet(const StandinProcess &standin, const QString &server, const QString &pathAndQuery)
{
    // Any name other than "spot" goes to the futures listener.
    const QString base = server == u"spot"_s ? standin.spotRestUrl() : standin.futuresRestUrl();
    return exchangeGet(base + withMarketTimes(pathAndQuery));
}

// Only comparable at equal decimals: "1.5" gives 15 but "1.50" gives 150.
qint64 decimalUnits(const QString &text)
{
    QString digits = text;
    digits.remove(u'.');
    return digits.toLongLong();
}

} // namespace vantorel::test
