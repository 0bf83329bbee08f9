/*
 * Supplies the wording of the connection help link, its dialog and the readout's history notice in
 * English, Malay, Simplified Chinese and Traditional Chinese. Each function hands its translations
 * to pickText and returns the one for the language it is given, so nothing is remembered between
 * calls. The two DNS instructions are assembled around fixed lists of hosts and addresses, which
 * keeps those values identical in the four languages.
 */
#include "chart/indicators/exchange_help_texts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantorel::exchangeHelpText {
namespace {

// Public private-DNS host names and resolver addresses that answer for the exchange.
const QStringList kPrivateDnsHosts{u"dns.google"_s, u"one.one.one.one"_s};
// Adding or removing an entry here changes the sentence in all languages at once, since
// manualWifiDns joins whatever the list holds.
const QStringList kResolverAddresses{u"1.1.1.1"_s, u"8.8.8.8"_s};

} // namespace

// The order of the arguments decides which language gets which text: English, Malay, Simplified
// Chinese, Traditional Chinese. A swapped pair still compiles and simply shows the wrong language.
QString fixConnection(AppLanguage l) { return pickText(l, u"Fix connection", u"Baiki sambungan", u"修复连接", u"修復連線"); }

QString dialogTitle(AppLanguage l)
{
    return pickText(l, u"Binance data unavailable", u"Data Binance tidak tersedia", u"无法获取币安数据", u"無法取得幣安資料");
}

QString close(AppLanguage l) { return pickText(l, u"Close", u"Tutup", u"关闭", u"關閉"); }

QString networkBlocking(AppLanguage l)
{
    return pickText(l,
                    u"Your network may be blocking Binance market data. Vantorel cannot change this device setting for you.",
                    u"Rangkaian anda mungkin menyekat data pasaran Binance. Vantorel tidak dapat mengubah tetapan peranti "
                    u"ini untuk anda.",
                    u"您的网络可能屏蔽了币安的市场数据。Vantorel 无法替您更改此设备设置。",
                    u"您的網路可能封鎖了幣安的市場資料。Vantorel 無法替您變更此裝置設定。");
}

QString androidPrivateDns(AppLanguage l)
{
    // The separator is translated too and carries its own spaces, so English gives "dns.google or
    // one.one.one.one".
    const QString hosts = kPrivateDnsHosts.join(pickText(l, u" or ", u" atau ", u" 或 ", u" 或 "));
    // The lead-in ends just before the host names and the full stop is picked separately, because
    // Chinese closes the sentence with its own wide stop.
    return pickText(l,
                    u"Android Private DNS: open Settings → Network & internet (or Connections) → Private DNS → Private "
                    u"DNS provider hostname, then enter ",
                    u"DNS Peribadi Android: buka Tetapan → Rangkaian & internet (atau Sambungan) → DNS Peribadi → Nama "
                    u"hos pembekal DNS peribadi, kemudian masukkan ",
                    u"Android 私人 DNS：打开 设置 → 网络和互联网（或 连接）→ 私人 DNS → 私人 DNS 提供商主机名，然后输入 ",
                    u"Android 私人 DNS：開啟 設定 → 網路和網際網路（或 連線）→ 私人 DNS → 私人 DNS 供應商主機名稱，然後輸入 ")
           + hosts + pickText(l, u".", u".", u"。", u"。");
}

QString manualWifiDns(AppLanguage l)
{
    const QString addresses = kResolverAddresses.join(pickText(l, u" and ", u" dan ", u" 和 ", u" 和 "));
    return pickText(l, u"Manual Wi-Fi DNS: use ", u"DNS Wi-Fi manual: gunakan ", u"手动设置 Wi-Fi DNS：使用 ",
                    u"手動設定 Wi-Fi DNS：使用 ")
           + addresses
           + pickText(l, u". On iPhone or iPad, configure DNS for the Wi-Fi network or use a trusted DNS profile or app.",
                      u". Pada iPhone atau iPad, tetapkan DNS untuk rangkaian Wi-Fi atau gunakan profil atau aplikasi DNS "
                      u"yang dipercayai.",
                      u"。在 iPhone 或 iPad 上，可为该 Wi-Fi 网络配置 DNS，或使用可信的 DNS 描述文件或应用。",
                      u"。在 iPhone 或 iPad 上，可為該 Wi-Fi 網路設定 DNS，或使用可信任的 DNS 描述檔或 App。");
}

QString returnAndRefresh(AppLanguage l)
{
    return pickText(l,
                    u"Return to Do Vuvov and refresh after changing DNS. A trusted VPN or another network is also an option.",
                    u"Kembali ke Do Vuvov dan segar semula selepas menukar DNS. VPN yang dipercayai atau rangkaian lain "
                    u"juga boleh digunakan.",
                    u"更改 DNS 后返回 Do Vuvov 并刷新。也可以使用可信的 VPN 或换用其他网络。",
                    u"變更 DNS 後返回 Do Vuvov 並重新整理。也可以使用可信任的 VPN 或改用其他網路。");
}

QString historyNoticePrefix(AppLanguage l)
{
    // The trailing space belongs to the text, as the first candle with data is appended directly
    // after it.
    return pickText(l, u"Binance keeps 30 days · data from ", u"Binance menyimpan 30 hari · data dari ",
                    u"币安仅保留30天 · 数据始于 ", u"幣安僅保留30天 · 資料始於 ");
}

} // namespace vantorel::exchangeHelpText
