/*
 * Supplies the wording of the chart toolbar, card header and tour, each function handing pickText
 * its English, Malay, Simplified Chinese and Traditional Chinese variants, in that order. The
 * choice is made on each call and nothing is stored here, so a widget holding a returned string
 * must ask again after a language change. The tour functions take a 0-based step, while
 * stepCounter prints its numbers exactly as given.
 */
#include "chart/chart_toolbar_texts.h"

#include "foundation/settings/app_language.h"

namespace vantorel::chartToolbarText {

QString filterAndSort() { return pickText(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString selectTimeframe() { return pickText(u"Select timeframe", u"Pilih tempoh masa", u"选择周期", u"選擇週期"); }
QString myChart() { return pickText(u"Do Vuvov", u"Carta Saya", u"我的图表", u"我的圖表"); }
QString openFullScreen() { return pickText(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
QString refresh() { return pickText(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"); }
QString skip() { return pickText(u"Skip", u"Langkau", u"跳过", u"略過"); }
QString next() { return pickText(u"Next", u"Seterusnya", u"下一页", u"下一頁"); }
QString gotIt() { return pickText(u"Got it", u"Faham", u"知道了", u"知道了"); }

QString stepCounter(int step, int steps)
{
    const QString n = QString::number(step);
    const QString m = QString::number(steps);
    // Each variant carries both placeholders, so a translation may place them where its grammar
    // needs them. One arg call fills both: stepCounter(1, 3) gives "1 of 3" in English.
    return pickText(u"%1 of %2", u"%1 daripada %2", u"第 %1 步，共 %2 步", u"第 %1 步，共 %2 步").arg(n, m);
}

// The cases must stay in the same order as those in tourBody, or a title appears over another
// step's text. The default serves step 2 and also catches numbers out of range.
QString tourTitle(int step)
{
    switch (step) {
    case 0:
        return pickText(u"Zoom and move", u"Zum dan gerak", u"缩放与移动", u"縮放與移動");
    case 1:
        return pickText(u"Price alerts and sharing", u"Amaran harga dan perkongsian", u"价格提醒与分享", u"價格提醒與分享");
    default:
        return pickText(u"Panels", u"Panel", u"面板", u"面板");
    }
}

QString tourBody(int step)
{
    switch (step) {
    case 0:
#ifdef Q_OS_MACOS
        // The key name is fixed at compile time. The two platform branches otherwise share their
        // wording, so a change to one belongs in the other as well.
        return pickText(u"Cmd + mouse wheel zooms the chart. Drag it sideways to look back in time.",
                        u"Cmd + roda tetikus mengezum carta. Seret ke sisi untuk melihat ke belakang dalam masa.",
                        u"Cmd + 鼠标滚轮可缩放图表。左右拖动可回看历史。",
                        u"Cmd + 滑鼠滾輪可縮放圖表。左右拖曳可回看歷史。");
#else
        return pickText(u"Ctrl + mouse wheel zooms the chart. Drag it sideways to look back in time.",
                        u"Ctrl + roda tetikus mengezum carta. Seret ke sisi untuk melihat ke belakang dalam masa.",
                        u"Ctrl + 鼠标滚轮可缩放图表。左右拖动可回看历史。",
                        u"Ctrl + 滑鼠滾輪可縮放圖表。左右拖曳可回看歷史。");
#endif
    case 1:
        return pickText(u"Tap the bell to be alerted when this coin reaches a price. ⋯ shares a picture of the chart.",
                        u"Ketik loceng untuk dimaklumkan apabila syiling ini mencapai sesuatu harga. ⋯ berkongsi gambar carta.",
                        u"点按铃铛，在此币种到达某价格时收到提醒。⋯ 可分享图表图片。",
                        u"點按鈴鐺，在此幣種到達某價格時收到提醒。⋯ 可分享圖表圖片。");
    default:
        // Adjacent literals are joined by the compiler, so the space that ends a split line has to
        // stay.
        return pickText(u"Indicators such as MACD and RSI open as panels below the chart. ⤢ opens a panel full screen; "
                        u"hold ⠿⤢ to move it, or use ⋯ › Edit panels.",
                        u"Penunjuk seperti MACD dan RSI dibuka sebagai panel di bawah carta. ⤢ membuka panel dalam skrin "
                        u"penuh; tahan ⠿⤢ untuk mengalihkannya, atau gunakan ⋯ › Sunting panel.",
                        u"MACD、RSI 等指标会以面板形式显示在图表下方。⤢ 可全屏打开面板；按住 ⠿⤢ 可移动面板，或使用 ⋯ › 编辑面板。",
                        u"MACD、RSI 等指標會以面板形式顯示在圖表下方。⤢ 可以全螢幕開啟面板；按住 ⠿⤢ 可移動面板，或使用 ⋯ › 編輯面板。");
    }
}

} // namespace vantorel::chartToolbarText
