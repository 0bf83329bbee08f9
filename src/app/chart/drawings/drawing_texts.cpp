/*
 * Supplies the user-facing wording of the drawing tools: labels, tips, help, confirmations and
 * error messages. The functions hand pickText the same message in English, Malay, Simplified
 * Chinese and Traditional Chinese, in that order, and return the one picked. They keep no state
 * and store no result, so a caller that holds on to a string has to ask again to get another
 * language. Limits quoted in the messages are typed into the text, not read from constants, and
 * must be changed by hand in all four languages.
 */
#include "chart/drawings/drawing_texts.h"

#include "foundation/settings/app_language.h"

namespace vantorel::drawingText {

QString toolLabel(DrawingTool tool)
{
    switch (tool) {
    case DrawingTool::Cursor: return pickText(u"Cursor", u"Kursor", u"光标", u"游標");
    case DrawingTool::Cross: return pickText(u"Cross cursor", u"Kursor silang", u"十字光标", u"十字游標");
    // Both Chinese texts are passed even where they are identical, because the position of an
    // argument decides its language.
    case DrawingTool::Text: return pickText(u"Text", u"Teks", u"文字", u"文字");
    case DrawingTool::Pen: return pickText(u"Pen", u"Pen", u"画笔", u"畫筆");
    case DrawingTool::Horizontal: return pickText(u"Horizontal line", u"Garisan mendatar", u"水平线", u"水平線");
    case DrawingTool::Channel: return pickText(u"Parallel channel", u"Saluran selari", u"平行通道", u"平行通道");
    case DrawingTool::Triangle: return pickText(u"Triangle", u"Segi tiga", u"三角形", u"三角形");
    case DrawingTool::Fibonacci: return pickText(u"Fibonacci retracements", u"Anjakan Fibonacci", u"斐波那契回撤", u"斐波那契回撤");
    // Malay says "beli" (buy) for long and "jual" (sell) for short. invalidAnchors() and help()
    // use the same words, so a change here has to be made there too.
    case DrawingTool::LongPosition: return pickText(u"Long position", u"Posisi beli", u"多头仓位", u"多頭倉位");
    case DrawingTool::ShortPosition: return pickText(u"Short position", u"Posisi jual", u"空头仓位", u"空頭倉位");
    case DrawingTool::DatePriceRange: return pickText(u"Date and price range", u"Julat tarikh dan harga", u"日期和价格范围", u"日期和價格範圍");
    case DrawingTool::PriceRange: return pickText(u"Price range", u"Julat harga", u"价格范围", u"價格範圍");
    case DrawingTool::DateRange: return pickText(u"Date range", u"Julat tarikh", u"日期范围", u"日期範圍");
    case DrawingTool::AngleRuler: return pickText(u"Angle ruler", u"Pembaris sudut", u"角度尺", u"角度尺");
    case DrawingTool::Measure: return pickText(u"Measure", u"Ukur", u"测量", u"測量");
    }
    // Reached only for a value without a case above. A new tool has no label until it gets its own
    // case, since there is no default to stand in for it.
    return {};
}

// This limit is per symbol and timeframe, whereas tooManyStored() speaks of one symbol across all
// timeframes. The two must stay distinct, because the user has to delete in different places to
// get below each.
QString tooManyVisible()
{
    return pickText(u"Maximum 250 drawings per symbol/timeframe. Delete some drawings first.",
                    u"Maksimum 250 lukisan bagi setiap simbol/rangka masa. Padam beberapa lukisan dahulu.",
                    u"每个交易对及周期最多保存250个绘图，请先删除部分绘图。",
                    u"每個交易對及週期最多儲存250個繪圖，請先刪除部分繪圖。");
}

// The figure equals DrawingSyncService::kMaxAdopted, above which adoptRemoteDrawings refuses the
// account's drawings: 10,000 are taken, 10,001 are not. Changing one calls for a look at the
// other.
QString tooManyStored()
{
    return pickText(u"Maximum 10,000 drawings per symbol across all timeframes. Delete some drawings first.",
                    u"Maksimum 10,000 lukisan bagi setiap simbol merentas semua rangka masa. Padam beberapa lukisan dahulu.",
                    u"每个交易对在所有周期合计最多保存10,000个绘图，请先删除部分绘图。",
                    u"每個交易對在所有週期合計最多儲存10,000個繪圖，請先刪除部分繪圖。");
}

QString stillLoading()
{
    return pickText(u"Drawings are still loading. Try again in a moment.",
                    u"Lukisan masih dimuatkan. Cuba lagi sebentar lagi.",
                    u"绘图仍在加载，请稍后再试。",
                    u"繪圖仍在載入，請稍後再試。");
}

// States the rule for both directions, because no argument says which kind of position failed.
// With entry at 100, a long position fits target 120 and stop 90, and a short one target 80 and
// stop 110. English spells out the short case, while the other languages call it the reverse.
QString invalidAnchors()
{
    return pickText(u"Invalid anchors. Long positions require target above entry and stop below it; short positions "
                    u"require target below entry and stop above it. Prices must remain above zero.",
                    u"Titik tidak sah. Posisi beli memerlukan sasaran di atas kemasukan dan henti di bawahnya; posisi "
                    u"jual adalah sebaliknya. Harga mesti melebihi sifar.",
                    u"定位点无效。多头仓位的目标须高于入场、止损须低于入场；空头仓位则相反。价格必须高于零。",
                    u"定位點無效。多頭倉位的目標須高於進場、停損須低於進場；空頭倉位則相反。價格必須高於零。");
}

QString drawingTools() { return pickText(u"Drawing tools", u"Alat lukisan", u"绘图工具", u"繪圖工具"); }
QString positionRangeTools() { return pickText(u"Position and range tools", u"Alat posisi dan julat", u"仓位和范围工具", u"倉位和範圍工具"); }
// The selection toolbar uses this text as both tooltip and accessible name of an icon-only button,
// so it has to make sense on its own. The same goes for editText(), deleteSelected() and
// openColourPalette() below.
QString fibonacciSettings() { return pickText(u"Fibonacci settings", u"Tetapan Fibonacci", u"斐波那契设置", u"斐波那契設定"); }
QString undo() { return pickText(u"Undo", u"Buat asal", u"撤销", u"復原"); }
QString redo() { return pickText(u"Redo", u"Buat semula", u"重做", u"重做"); }
QString editText() { return pickText(u"Edit text", u"Edit teks", u"编辑文字", u"編輯文字"); }
QString deleteSelected() { return pickText(u"Delete selected", u"Padam pilihan", u"删除所选", u"刪除所選"); }
QString openColourPalette() { return pickText(u"Open colour palette", u"Buka palet warna", u"打开调色板", u"開啟調色盤"); }
QString clearAllDrawings() { return pickText(u"Clear all drawings", u"Padam semua lukisan", u"清除所有绘图", u"清除所有繪圖"); }

// The caller must pass the sync state of the drawings about to be cleared, since the flag decides
// whether the user is warned that other devices lose them too. drawingsSyncedToAccount() answers
// that question for a storage key.
QString clearConfirmation(bool synced)
{
    // Only this variant says "on this device"; for synced drawings that would understate what is
    // removed.
    if (!synced)
        return pickText(u"Clear the drawings for this symbol and timeframe on this device? You can undo this action.",
                        u"Padam lukisan simbol dan rangka masa ini pada peranti ini? Anda boleh buat asal tindakan ini.",
                        u"清除此设备上该交易对及周期的绘图？此操作可以撤销。",
                        u"清除此裝置上該交易對及週期的繪圖？此操作可以復原。");
    // Adjacent literals are joined without a separator, so the space at the end of a line is part
    // of the sentence. Dropping it after "on" would give "onyour other devices".
    return pickText(u"Clear the drawings for this symbol and timeframe? They are also removed from your account on "
                    u"your other devices. You can undo this action.",
                    u"Padam lukisan simbol dan rangka masa ini? Lukisan juga dibuang daripada akaun anda pada peranti "
                    u"lain. Anda boleh buat asal tindakan ini.",
                    u"清除该交易对及周期的绘图？绘图也会从您的账户及其他设备中移除。此操作可以撤销。",
                    u"清除該交易對及週期的繪圖？繪圖也會從您的帳戶及其他裝置中移除。此操作可以復原。");
}

// Describes both effects of a colour choice: it recolours the selected drawing, or sets the colour
// for new ones when nothing is selected. The tool is named as toolLabel() names it, so the two
// must be renamed together.
QString colourHelp()
{
    return pickText(u"Select a drawing with Cursor, then choose a colour. With nothing selected, the colour applies to new drawings.",
                    u"Pilih lukisan dengan Kursor, kemudian pilih warna. Jika tiada pilihan, warna digunakan untuk lukisan baharu.",
                    u"用光标选中绘图，再选择颜色。未选中绘图时，颜色用于新绘图。",
                    u"用游標選取繪圖，再選擇顏色。未選取繪圖時，顏色用於新繪圖。");
}

// No error detail is passed in, so the text offers possible causes without settling on one. It
// also tells the user that the drawings on screen are still there, since what failed is the
// saving.
QString storageError()
{
    return pickText(u"Drawings could not be saved. Your current drawings remain visible; device storage may be full or unavailable.",
                    u"Lukisan tidak dapat disimpan. Lukisan semasa masih kelihatan; storan peranti mungkin penuh atau tidak tersedia.",
                    u"无法保存绘图。当前绘图仍可见；设备存储可能已满或不可用。",
                    u"無法儲存繪圖。目前繪圖仍可見；裝置儲存空間可能已滿或無法使用。");
}

QString keptAsideNote(const QString &symbol, const QString &timeframe)
{
    // Each translation needs both markers: %1 is the symbol and %2 the timeframe, so "BTCUSDT" and
    // "4h" end in "the drawings on 4h are a fresh set". Numbered markers let a language put them
    // in its own order. The two-argument arg() fills both in one pass, so a percent sign inside
    // the symbol is not taken for a marker.
    return pickText(u"The stored %1 drawings could not be read. They were kept aside on this device, and the drawings "
                    u"on %2 are a fresh set.",
                    u"Lukisan %1 yang tersimpan tidak dapat dibaca. Lukisan itu disimpan berasingan pada peranti ini, "
                    u"dan lukisan pada %2 ialah set baharu.",
                    u"无法读取已保存的 %1 绘图。这些绘图已另存在此设备上，%2 周期上的绘图为新的绘图集。",
                    u"無法讀取已儲存的 %1 繪圖。這些繪圖已另存在此裝置上，%2 週期上的繪圖為新的繪圖集。")
        .arg(symbol, timeframe);
}

QString help(bool synced)
{
    // Only this opening sentence depends on the flag; the instructions that follow are the same
    // for local and synced drawings.
    const QString where = synced
        ? pickText(u"Saved per user, symbol and timeframe on this device and synced to your account, so they follow "
                   u"you to your other devices.",
                   u"Disimpan bagi setiap pengguna, simbol dan rangka masa pada peranti ini dan disegerakkan ke akaun "
                   u"anda, jadi lukisan mengikut anda ke peranti lain.",
                   u"按用户、交易对及周期保存在此设备上，并同步到您的账户，在您的其他设备上同样可见。",
                   u"按使用者、交易對及週期儲存在此裝置上，並同步至您的帳戶，在您的其他裝置上同樣可見。")
        : pickText(u"Saved on this device per user, symbol and timeframe.",
                   u"Disimpan pada peranti ini bagi setiap pengguna, simbol dan rangka masa.",
                   u"按用户、交易对及周期保存在此设备上。",
                   u"按使用者、交易對及週期儲存在此裝置上。");
    // English and Malay begin with a space because this text is appended straight after the full
    // stop of the first part. The Chinese texts have none, as their full-width stop already leaves
    // a gap. The line break in each language sets the Fibonacci instructions apart as a paragraph.
    const QString rest = pickText(
        u" Cursor: select and drag drawings or their handles. Cross cursor: inspect candles and pan. Two "
        u"fingers: zoom. Long/short positions are visual plans, not orders; fees and slippage are excluded.\n"
        u"Double-click or double-tap a Fibonacci line to edit. Select it to show its handles; unlocked handles drag "
        u"directly in Cross Cursor, Fibonacci or Cursor mode. Cursor also moves the whole drawing.",
        u" Kursor: pilih dan seret lukisan atau pemegangnya. Kursor silang: "
        u"periksa lilin dan anjak. Dua jari: zum. Posisi beli/jual ialah rancangan visual, bukan pesanan; yuran dan "
        u"gelinciran tidak termasuk.\n"
        u"Klik dua kali atau ketik dua kali garisan Fibonacci untuk mengedit. Pilih untuk menunjukkan pemegangnya; "
        u"pemegang yang tidak dikunci boleh diseret terus dalam mod Kursor silang, Fibonacci atau Kursor. Kursor juga "
        u"mengalihkan seluruh lukisan.",
        u"光标：选中并拖动绘图或其控制点。"
        u"十字光标：查看K线并平移。双指：缩放。多头/空头仓位仅为可视化计划，并非订单；不含手续费及滑点。\n"
        u"双击或双点斐波那契线即可编辑。选中后显示控制点；未锁定的控制点可在十字光标、斐波那契或光标模式下直接拖动。光标模式还可移动整个绘图。",
        u"游標：選取並拖曳繪圖或其控制點。"
        u"十字游標：查看K線並平移。雙指：縮放。多頭/空頭倉位僅為視覺化計劃，並非訂單；不含手續費及滑價。\n"
        u"雙擊或雙點斐波那契線即可編輯。選取後顯示控制點；未鎖定的控制點可在十字游標、斐波那契或游標模式下直接拖曳。游標模式亦可移動整個繪圖。");
    return where + rest;
}

// Has the same wording as the Text tool in toolLabel(), but is a separate string, so a change to
// one does not reach the other.
QString text() { return pickText(u"Text", u"Teks", u"文字", u"文字"); }
QString save() { return pickText(u"Save", u"Simpan", u"保存", u"儲存"); }
QString cancel() { return pickText(u"Cancel", u"Batal", u"取消", u"取消"); }
// The selection toolbar sets this tip once, in its constructor, and shows the current state
// through the icon instead. The wording therefore stays the same for locked and unlocked drawings.
QString lockPosition() { return pickText(u"Lock position", u"Kunci kedudukan", u"锁定位置", u"鎖定位置"); }
QString duplicateDrawing() { return pickText(u"Duplicate drawing", u"Duplikasi lukisan", u"复制绘图", u"複製繪圖"); }
QString drawingColour() { return pickText(u"Drawing colour", u"Warna lukisan", u"绘图颜色", u"繪圖顏色"); }
QString selectedColour() { return pickText(u"Selected colour", u"Warna dipilih", u"所选颜色", u"所選顏色"); }
QString opacity() { return pickText(u"Opacity", u"Kelegapan", u"不透明度", u"不透明度"); }
QString customHexColour() { return pickText(u"Custom hex colour", u"Warna heks tersuai", u"自定义十六进制颜色", u"自訂十六進位顏色"); }

// The example shows the expected form, two digits each for red, green and blue: 26, A6 and 9A.
// Transparency is not part of it and has its own label in opacity().
QString hexColourError()
{
    return pickText(u"Enter six hexadecimal digits, such as #26A69A.",
                    u"Masukkan enam digit perenambelasan, seperti #26A69A.",
                    u"请输入六位十六进制数字，例如 #26A69A。",
                    u"請輸入六位十六進位數字，例如 #26A69A。");
}

QString styleAndLevels() { return pickText(u"Style & Levels", u"Gaya & Aras", u"样式与水平", u"樣式與水平"); }
QString anchors() { return pickText(u"Anchors", u"Titik", u"定位点", u"定位點"); }
// The Chinese texts say "visible timeframes", not visibility in general, so they fit only where
// timeframes are chosen. Reusing this label for plain showing and hiding would read correctly in
// English and Malay alone.
QString visibility() { return pickText(u"Visibility", u"Keterlihatan", u"可见周期", u"可見週期"); }
QString extendLeft() { return pickText(u"Extend left", u"Lanjut ke kiri", u"向左延伸", u"向左延伸"); }
QString extendRight() { return pickText(u"Extend right", u"Lanjut ke kanan", u"向右延伸", u"向右延伸"); }
QString lineThickness() { return pickText(u"Line thickness", u"Ketebalan garis", u"线条粗细", u"線條粗細"); }
QString lineStyle() { return pickText(u"Line style", u"Gaya garis", u"线条样式", u"線條樣式"); }
QString solid() { return pickText(u"Solid", u"Padu", u"实线", u"實線"); }
QString dashed() { return pickText(u"Dashed", u"Putus-putus", u"虚线", u"虛線"); }
QString dotted() { return pickText(u"Dotted", u"Bertitik", u"点线", u"點線"); }
QString lineOpacity() { return pickText(u"Line opacity", u"Kelegapan garis", u"线条不透明度", u"線條不透明度"); }
QString price() { return pickText(u"Price", u"Harga", u"价格", u"價格"); }
// This and the next label name two ways to write the same level: 61.8% here, 0.618 there.
QString percentageLabels() { return pickText(u"Percentage labels", u"Label peratus", u"百分比标签", u"百分比標籤"); }
QString decimalRatioLabels() { return pickText(u"Decimal ratio labels", u"Label nisbah perpuluhan", u"小数比例标签", u"小數比例標籤"); }
QString labelsOnTheRight() { return pickText(u"Labels on the right", u"Label di sebelah kanan", u"标签置于右侧", u"標籤置於右側"); }
QString anchorTrendLine() { return pickText(u"Anchor trend line", u"Garis arah antara titik", u"定位点趋势线", u"定位點趨勢線"); }
QString shadeBetweenLevels() { return pickText(u"Shade between levels", u"Lorek antara aras", u"水平之间填色", u"水平之間填色"); }
QString backgroundColour() { return pickText(u"Background colour", u"Warna latar", u"背景颜色", u"背景顏色"); }
QString backgroundOpacity() { return pickText(u"Background opacity", u"Kelegapan latar", u"背景不透明度", u"背景不透明度"); }
QString useOneColour() { return pickText(u"Use one colour for all levels", u"Gunakan satu warna untuk semua aras", u"所有水平使用同一颜色", u"所有水平使用同一顏色"); }
QString levels() { return pickText(u"Levels", u"Aras", u"水平", u"水平"); }
QString addLevel() { return pickText(u"Add level", u"Tambah aras", u"添加水平", u"新增水平"); }

// English and Malay quote the opening words of the useOneColour() label, so renaming that option
// means changing this tip as well. The tip also promises that the other levels keep their colours
// when one is changed, which the saving code has to honour.
QString levelColourTip()
{
    return pickText(u"Choose this level’s colour. Saving switches off Use one colour and keeps the other levels unchanged.",
                    u"Pilih warna aras ini. Menyimpan mematikan Gunakan satu warna dan mengekalkan aras lain.",
                    u"选择此水平的颜色。保存后会关闭统一颜色，其他水平颜色保持不变。",
                    u"選擇此水平的顏色。儲存後會關閉統一顏色，其他水平顏色保持不變。");
}

QString timezone() { return pickText(u"Timezone", u"Zon masa", u"时区", u"時區"); }

// Tells the user which anchor is which end of the scale. By this rule, point 1 at 200 and point 2
// at 100 put the 50% level at 150, and swapping the anchors turns the scale round. The last
// sentence also applies to the two snap labels below.
QString anchorsHelp()
{
    return pickText(u"Point 1 defines 100%; point 2 defines 0%. Dates use the timezone shown. Snapping uses loaded candles only.",
                    u"Titik 1 menentukan 100%; titik 2 menentukan 0%. Tarikh mengikut zon masa yang ditunjukkan. Padanan hanya menggunakan lilin yang dimuatkan.",
                    u"第1点定义100%，第2点定义0%。日期使用所示时区。吸附仅使用已加载K线。",
                    u"第1點定義100%，第2點定義0%。日期使用所示時區。吸附僅使用已載入K線。");
}

// Malay and Chinese use the same word here as for anchors(), while English has two. Text that
// relies on the difference between "point" and "anchor" would lose it in those languages.
QString point() { return pickText(u"Point", u"Titik", u"定位点", u"定位點"); }
QString dateAndTime() { return pickText(u"Date and time", u"Tarikh dan masa", u"日期与时间", u"日期與時間"); }
QString snapHigh() { return pickText(u"Snap to candle high", u"Padan harga tinggi lilin", u"吸附至K线高点", u"吸附至K線高點"); }
QString snapLow() { return pickText(u"Snap to candle low", u"Padan harga rendah lilin", u"吸附至K线低点", u"吸附至K線低點"); }
QString swapAnchors() { return pickText(u"Swap anchors", u"Tukar titik", u"交换定位点", u"交換定位點"); }
QString shareAcrossTimeframes() { return pickText(u"Share across timeframes for this symbol", u"Kongsi merentas rangka masa bagi simbol ini", u"在此交易对的不同周期共享", u"在此交易對的不同週期共用"); }

// "Off" and "On" refer to a switch that the text does not name, so it makes sense only next to
// that switch.
QString visibilityHelp()
{
    return pickText(u"Off: visible only on its original timeframe. On: choose timeframe groups below. Visibility is saved with the drawing and syncs to your account.",
                    u"Mati: hanya pada rangka masa asal. Hidup: pilih kumpulan rangka masa di bawah. Keterlihatan disimpan bersama lukisan dan disegerakkan ke akaun anda.",
                    u"关闭：仅在原始周期显示。开启：选择下方周期组。可见性设置会随绘图保存并同步到您的账户。",
                    u"關閉：僅在原始週期顯示。開啟：選擇下方週期群組。可見性設定會隨繪圖儲存並同步至您的帳戶。");
}

QString selectAll() { return pickText(u"Select all", u"Pilih semua", u"全选", u"全選"); }

// Matching is case-sensitive, which keeps minutes apart from months: 'm' gives "Minutes" and 'M'
// gives "Months".
QString unitGroup(QChar letter)
{
    switch (letter.unicode()) {
    case 's': return pickText(u"Seconds", u"Saat", u"秒", u"秒");
    case 'm': return pickText(u"Minutes", u"Minit", u"分钟", u"分鐘");
    case 'h': return pickText(u"Hours", u"Jam", u"小时", u"小時");
    case 'd': return pickText(u"Days", u"Hari", u"日", u"日");
    case 'w': return pickText(u"Weeks", u"Minggu", u"周", u"週");
    // Months has no case of its own, so any letter not listed above also ends up here. The caller
    // must pass a known unit, because a wrong one yields a plausible label and not an empty
    // string.
    default: return pickText(u"Months", u"Bulan", u"月", u"月");
    }
}

// One message lists all the conditions, because no argument tells which of them failed; a new
// check on the values should be added here in each language. The minus before 10 is the
// typographic sign, so a text search with a plain hyphen does not find it.
QString checkValues()
{
    return pickText(u"Check the values: valid prices and dates, distinct anchor prices, levels between −10 and 10, at least one enabled level and one visible timeframe group.",
                    u"Semak nilai: harga dan tarikh sah, harga titik berbeza, aras antara −10 dan 10, sekurang-kurangnya satu aras dan satu kumpulan rangka masa dipilih.",
                    u"请检查：有效价格及日期、两个定位点价格不同、水平值介于−10至10、至少启用一个水平及一个可见周期组。",
                    u"請檢查：有效價格及日期、兩個定位點價格不同、水平值介於−10至10、至少啟用一個水平及一個可見週期群組。");
}

// Names exactly what goes into the default, style and visibility; anchors are not mentioned, as
// they belong to a single drawing.
QString saveAsDefault() { return pickText(u"Save style and visibility as my default", u"Simpan gaya dan keterlihatan sebagai lalai saya", u"将样式及可见周期保存为我的默认值", u"將樣式及可見週期儲存為我的預設值"); }
QString reset() { return pickText(u"Reset", u"Set semula", u"重置", u"重設"); }
QString close() { return pickText(u"Close", u"Tutup", u"关闭", u"關閉"); }

// Reports that the settings were dropped because the chart had moved on, which is not a storage
// failure. It is kept apart from storageError() so that the user is not sent looking for a full
// disk.
QString settingsNotSaved()
{
    return pickText(u"The chart changed while the settings were open, so they were not saved.",
                    u"Carta berubah semasa tetapan dibuka, jadi tetapan tidak disimpan.",
                    u"设置打开期间图表已变更，因此未保存设置。",
                    u"設定開啟期間圖表已變更，因此未儲存設定。");
}

} // namespace vantorel::drawingText
