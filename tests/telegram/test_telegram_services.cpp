/*
 * Checks the Telegram helpers that need no window and no backend: the username rule, the state of
 * the submit button, sample image paths, decoding of subscription answers, the invite link filter
 * and the zoom arithmetic. Apart from the panning test, Qt Test runs the `_data` slot first to
 * fill a table and then the slot of the same name once for each row, so column names and types
 * must agree in both. The tests share no members, so rows can be added without regard to earlier
 * ones. The guiless main provides no QApplication, so a widget cannot be created here.
 */
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTest>

#include "l10n/app_localizations.h"
#include "account/telegram/telegram_sample_zoom.h"
#include "account/telegram/telegram_services.h"
#include "account/telegram/telegram_submit_button.h"
#include "account/telegram/telegram_trend_info_controller.h"

using namespace Qt::StringLiterals;

namespace vantorel {

class TelegramServicesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usernameValidator_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<bool>("accepted");
        // Gives a name of exactly `length` characters: `first`, then length - 1 times 'b'. name(4)
        // is "abbb" and name(6, u'7') is "7bbbbb". The length must be at least 1.
        const auto name = [](int length, QChar first = u'a') -> QString {
            return QString(first) + QString(length - 1, u'b');
        };
        // The streamed value must have exactly the column's type, so plain text is wrapped before
        // it goes into a row.
        const auto some = [](const QString &text) { return std::optional<QString>(text); };
        QTest::newRow("absent") << std::optional<QString>() << false;
        QTest::newRow("empty") << some(u""_s) << false;
        QTest::newRow("4 letters") << some(name(4)) << false;
        QTest::newRow("5 letters") << some(name(5)) << true;
        QTest::newRow("at-sign and 4") << some(u"@"_s + name(4)) << false;
        QTest::newRow("at-sign and 5") << some(u"@"_s + name(5)) << true;
        QTest::newRow("32 letters") << some(name(32)) << true;
        QTest::newRow("33 letters") << some(name(33)) << false;
        // The at-sign does not count towards the limit: this text has 33 characters and passes,
        // while 33 letters without the sign fail in the row above.
        QTest::newRow("at-sign and 32") << some(u"@"_s + name(32)) << true;
        QTest::newRow("at-sign and 33") << some(u"@"_s + name(33)) << false;
        QTest::newRow("starts with digit") << some(name(6, u'7')) << false;
        QTest::newRow("starts with underscore") << some(name(6, u'_')) << false;
        QTest::newRow("digits and underscore after a letter") << some(u"Trader_2024"_s) << true;
        QTest::newRow("holds a dot") << some(u"trader.one"_s) << false;
        QTest::newRow("holds a hyphen") << some(u"trader-one"_s) << false;
        QTest::newRow("surrounding spaces") << some(u"  @trader_one \t"_s) << true;
        QTest::newRow("inner space") << some(u"trader one"_s) << false;
        QTest::newRow("two at-signs") << some(u"@@trader_one"_s) << false;
        QTest::newRow("line break inside") << some(u"trader\none"_s) << false;
        // The accented letter counts as a letter in Unicode, so this row would fail if the rule
        // asked for letters in general instead of the Latin ones.
        QTest::newRow("non-latin letter") << some(u"tradér_one"_s) << false;
    }
    void usernameValidator()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(bool, accepted);
        const std::optional<QString> problem = isValidTelegramUsername(text, AppLocalizations::english());
        // The validator returns the problem as text, so having no value means the name was
        // accepted.
        QCOMPARE(!problem.has_value(), accepted);
        if (problem)
            QCOMPARE(*problem, u"Enter a valid Telegram username with 5–32 letters, numbers or underscores."_s);
    }

    void submitButton_data()
    {
        QTest::addColumn<bool>("submitting");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("anyActive");
        QTest::addColumn<int>("label");
        QTest::addColumn<bool>("enabled");
        using L = TelegramSubmitButton::Label;
        // The rows fix an order of precedence: submitting decides first, then a pending selection,
        // and an active service changes the wording only when nothing is pending. A pending
        // selection beside an active service therefore still reads Request.
        QTest::newRow("fresh selection") << false << true << false << int(L::Request) << true;
        QTest::newRow("nothing selected, none active") << false << false << false << int(L::Request) << false;
        QTest::newRow("nothing new, some active") << false << false << true << int(L::Subscribed) << false;
        QTest::newRow("new selection next to an active one") << false << true << true << int(L::Request) << true;
        QTest::newRow("submitting") << true << true << false << int(L::Preparing) << false;
        QTest::newRow("submitting with active") << true << false << true << int(L::Preparing) << false;
    }
    void submitButton()
    {
        QFETCH(bool, submitting);
        QFETCH(bool, pending);
        QFETCH(bool, anyActive);
        QFETCH(int, label);
        QFETCH(bool, enabled);
        // The label column holds an int, so the real label is cast the same way before the two are
        // compared.
        const TelegramSubmitButton button = telegramSubmitButton(submitting, pending, anyActive);
        QCOMPARE(int(button.label), label);
        QCOMPARE(button.enabled, enabled);
    }

    void sampleAssets_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("english summaries")
            << int(AppLanguage::English) << u"trend_summaries"_s
            << QStringList{u"assets/telegram/en/trend_summaries_list.png"_s,
                           u"assets/telegram/en/trend_summaries_status.png"_s};
        QTest::newRow("malay status") << int(AppLanguage::Malay) << u"trend_status"_s
                                      << QStringList{u"assets/telegram/ms/trend_status_alert.png"_s};
        QTest::newRow("simplified summaries")
            << int(AppLanguage::SimplifiedChinese) << u"trend_summaries"_s
            << QStringList{u"assets/telegram/zh/trend_summaries_list.png"_s,
                           u"assets/telegram/zh/trend_summaries_status.png"_s};
        QTest::newRow("traditional status") << int(AppLanguage::TraditionalChinese) << u"trend_status"_s
                                            << QStringList{u"assets/telegram/zh_Hant/trend_status_alert.png"_s};
        // An unknown service gives an empty list, not an error. The loop over the paths then has
        // nothing to open.
        QTest::newRow("unknown service") << int(AppLanguage::English) << u"trend_other"_s << QStringList{};
    }
    // Every path must also be a packaged image, small enough to ship.
    void sampleAssets()
    {
        QFETCH(int, language);
        QFETCH(QString, service);
        QFETCH(QStringList, paths);
        QCOMPARE(telegramSampleAsset(service, AppLocalizations::of(AppLanguage(language))), paths);
        for (const QString &path : paths) {
            QFile file(telegramSampleResource(path));
            QVERIFY2(file.exists(), qPrintable(path));
            // The limit is 153600 bytes, and a file of exactly that size already fails.
            QVERIFY(file.size() < 150 * 1024);
            QImage image;
            // Loading decodes the picture, so a damaged file fails here even though it exists and
            // has a plausible size.
            QVERIFY(image.load(file.fileName()));
            QVERIFY(image.width() >= 320);
        }
    }

    void answerDecoding_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        // The test sorts the decoded services, so this column must be written in sorted order. The
        // invite keys are compared unsorted, because their order is part of the result.
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QStringList>("inviteKeys");
        QTest::newRow("no members") << QJsonObject{} << QStringList{} << QStringList{};
        QTest::newRow("active not a list")
            << QJsonObject{{u"active_services"_s, u"trend_status"_s}} << QStringList{} << QStringList{};
        // The number 7 is kept as the text "7" instead of being dropped, and it sorts before
        // "trend_status".
        QTest::newRow("items turned into text")
            << QJsonObject{{u"active_services"_s, QJsonArray{u"trend_status"_s, 7}}}
            << QStringList{u"7"_s, u"trend_status"_s} << QStringList{};
        QTest::newRow("invites not an object")
            << QJsonObject{{u"invite_urls"_s, QJsonArray{u"https://t.me/+a"_s}}} << QStringList{} << QStringList{};
        // QJsonObject holds its keys sorted: a_other, trend_status, trend_summaries. The expected
        // list differs from that, so the decoder has to put the known services first itself.
        QTest::newRow("invites in service order, others after")
            << QJsonObject{{u"invite_urls"_s, QJsonObject{{u"a_other"_s, u"x"_s},
                                                          {u"trend_status"_s, u"https://t.me/+s"_s},
                                                          {u"trend_summaries"_s, u"https://t.me/+m"_s}}}}
            << QStringList{} << QStringList{u"trend_summaries"_s, u"trend_status"_s, u"a_other"_s};
    }
    void answerDecoding()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, active);
        QFETCH(QStringList, inviteKeys);
        QStringList decoded = telegramActiveServices(answer).values();
        decoded.sort();
        QCOMPARE(decoded, active);
        QStringList keys;
        for (const TelegramInvite &invite : telegramInvites(answer))
            keys.append(invite.service);
        QCOMPARE(keys, inviteKeys);
    }

    void inviteUrl_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("telegram invite") << u"https://t.me/+AbCdEf123"_s << true;
        // URL schemes are case-insensitive, so this is the same scheme as in the row above.
        QTest::newRow("upper-case scheme") << u"HTTPS://t.me/+AbCdEf123"_s << true;
        QTest::newRow("plain http") << u"http://t.me/+AbCdEf123"_s << false;
        QTest::newRow("telegram scheme") << u"tg://join?invite=AbCdEf"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("relative") << u"/joinchat/AbCdEf"_s << false;
        // The third slash begins the path, which leaves the host empty although the scheme is
        // right.
        QTest::newRow("no host") << u"https:///joinchat"_s << false;
        QTest::newRow("empty") << QString() << false;
        // QUrl's tolerant parsing would repair the stray percent sign and the space, so refusing
        // this text takes a stricter check.
        QTest::newRow("not a url") << u"https://t.me/+a b%zz"_s << false;
    }
    void inviteUrl()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QCOMPARE(telegramInviteUrl(link).has_value(), opens);
    }

    void sampleZoom_data()
    {
        QTest::addColumn<QList<double>>("factors");
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("never below its own size") << QList<double>{0.5} << QPointF(50, 50) << 1.0 << QPointF(0, 0);
        // The point under the anchor stays where it is: new offset = anchor - (anchor - offset) *
        // factor. Here that is 100 - 100 * 2 = -100 across and 50 - 50 * 2 = -50 down.
        QTest::newRow("twice at the centre") << QList<double>{2.0} << QPointF(100, 50) << 2.0 << QPointF(-100, -50);
        // Two steps of 3 would make 9, but the scale stops at 4. The anchor is the origin, so the
        // offset stays zero.
        QTest::newRow("at most four times") << QList<double>{3.0, 3.0} << QPointF(0, 0) << 4.0 << QPointF(0, 0);
        QTest::newRow("at the far corner") << QList<double>{4.0} << QPointF(200, 100) << 4.0 << QPointF(-600, -300);
        QTest::newRow("back out keeps the image in the frame")
            << QList<double>{4.0, 0.25} << QPointF(200, 100) << 1.0 << QPointF(0, 0);
    }
    void sampleZoom()
    {
        QFETCH(QList<double>, factors);
        QFETCH(QPointF, anchor);
        QFETCH(double, scale);
        QFETCH(QPointF, offset);
        TelegramSampleZoom zoom;
        // The expected offsets are worked out for this frame size, so changing it means
        // recalculating the table.
        zoom.setFrameSize(QSizeF(200, 100));
        for (double factor : factors)
            zoom.zoomAt(anchor, factor);
        QCOMPARE(zoom.scale(), scale);
        QCOMPARE(zoom.offset(), offset);
    }

    void samplePanStopsAtEdges()
    {
        TelegramSampleZoom zoom;
        zoom.setFrameSize(QSizeF(200, 100));
        // At scale 2 the image measures 400 by 200 in a frame of 200 by 100. The offset can
        // therefore run from -200 to 0 across and from -100 to 0 down, and both pans below try to
        // leave that range.
        zoom.zoomAt(QPointF(0, 0), 2.0);
        zoom.panBy(QPointF(50, 50));
        QCOMPARE(zoom.offset(), QPointF(0, 0));
        zoom.panBy(QPointF(-1000, -1000));
        QCOMPARE(zoom.offset(), QPointF(-200, -100));
    }
};

} // namespace vantorel

QTEST_GUILESS_MAIN(vantorel::TelegramServicesTest)
#include "test_telegram_services.moc"
