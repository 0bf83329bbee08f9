/*
 * Supplies the coin picker's wording, picked from the current localization at each call. Nothing
 * is kept here, so a caller that stores a text has to ask again after a change of language.
 */
#include "dashboard/panel_kit/coin_picker_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel {

QString coinPickerSearchHint()
{
    // The arguments go by position: English, Malay, Simplified Chinese, Traditional Chinese. A
    // swapped pair would still compile and show the wrong language.
    return AppLocalizations::current().pick(u"Search coin", u"Cari syiling", u"搜索币种", u"搜尋幣種");
}

QString coinPickerLinkTitle()
{
    return AppLocalizations::current().pick(u"Link coin across widgets", u"Pautkan syiling merentas widget",
                                            u"跨组件联动币种", u"跨元件連動幣種");
}

QString coinPickerLinkSubtitle()
{
    return AppLocalizations::current().pick(u"Picking a coin here switches the other widgets too",
                                            u"Memilih syiling di sini turut menukar widget lain",
                                            u"在此选择币种时，其他组件也会切换", u"在此選擇幣種時，其他元件也會切換");
}

QString coinPickerRecentTitle()
{
    return AppLocalizations::current().pick(u"Recent", u"Terkini", u"最近", u"最近");
}

QString coinPickerAllTitle()
{
    return AppLocalizations::current().pick(u"All coins", u"Semua syiling", u"全部币种", u"全部幣種");
}

QString coinPickerNoMatchText()
{
    return AppLocalizations::current().pick(u"No coin matches", u"Tiada syiling sepadan", u"没有匹配的币种",
                                            u"沒有符合的幣種");
}

} // namespace vantorel
