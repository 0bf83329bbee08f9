#include "backend/region_catalogue.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
struct KnownRegion
{
    const char16_t *code;
    const char16_t *en;
    const char16_t *ms;
    const char16_t *zh;
    const char16_t *zhHant;
};

// Entries are taken from the top, so inserting one shifts the regions after it, and putting one
// first changes the default region.
constexpr KnownRegion kKnownRegions[] = {
    {u"singapore", u"Singapore", u"Singapura", u"新加坡", u"新加坡"},
    {u"frankfurt", u"Frankfurt", u"Frankfurt", u"法兰克福", u"法蘭克福"},
    {u"virginia", u"Virginia", u"Virginia", u"弗吉尼亚", u"維吉尼亞"},
    {u"tokyo", u"Tokyo", u"Tokyo", u"东京", u"東京"},
    {u"sydney", u"Sydney", u"Sydney", u"悉尼", u"雪梨"},
    {u"london", u"London", u"London", u"伦敦", u"倫敦"},
    {u"mumbai", u"Mumbai", u"Mumbai", u"孟买", u"孟買"},
    {u"sao_paulo", u"São Paulo", u"São Paulo", u"圣保罗", u"聖保羅"},
};
} // namespace

RegionCatalogue::RegionCatalogue(int count)
{
    for (int i = 0; i < count; ++i) {
        RegionInfo region;
        if (i < int(std::size(kKnownRegions))) {
            const KnownRegion &known = kKnownRegions[i];
            region = RegionInfo{QString::fromUtf16(known.code), QString::fromUtf16(known.en),
                                QString::fromUtf16(known.ms), QString::fromUtf16(known.zh),
                                QString::fromUtf16(known.zhHant)};
        } else {
            // Numbering continues from the table: with a count of 9, the last region is "region_9"
            // with sort order 90.
            const QString number = QString::number(i + 1);
            region = RegionInfo{u"region_"_s + number, u"Region "_s + number, u"Wilayah "_s + number,
                                u"区域 "_s + number, u"區域 "_s + number};
        }
        region.sortOrder = (i + 1) * 10;
        region.isDefault = i == 0;
        m_regions.push_back(region);
    }
}

// The pointer leads into m_regions and stays valid while the catalogue lives in place, as the
// vector does not grow after construction.
const RegionInfo *RegionCatalogue::find(const QString &code) const
{
    for (const RegionInfo &region : m_regions) {
        if (region.code == code)
            return &region;
    }
    return nullptr;
}

void RegionCatalogue::setPort(std::size_t index, quint16 port)
{
    // at throws std::out_of_range for an index beyond the regions.
    m_regions.at(index).port = port;
}

QJsonArray RegionCatalogue::toJson() const
{
    QJsonArray out;
    for (const RegionInfo &region : m_regions) {
        out.append(QJsonObject{
            {u"region_code"_s, region.code},
            {u"display_name"_s, region.nameEn},
            {u"display_names"_s, QJsonObject{{u"en"_s, region.nameEn},
                                             {u"ms"_s, region.nameMs},
                                             {u"zh"_s, region.nameZh},
                                             {u"zh_Hant"_s, region.nameZhHant}}},
            {u"base_url"_s, QString(u"https://127.0.0.1:"_s + QString::number(region.port))},
            {u"is_default"_s, region.isDefault},
            {u"sort_order"_s, region.sortOrder},
        });
    }
    return out;
}

} // namespace vantorel::standin
