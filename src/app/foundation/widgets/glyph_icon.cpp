#include "foundation/widgets/glyph_icon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "foundation/widgets/glyph_drawings.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Disabled icons fade like disabled text.
constexpr qreal kDisabledOpacity = 0.38;
// A button asks for a handful of sizes; past that the memo starts over.
constexpr qsizetype kMemoLimit = 8;

// Renders at exactly the device pixels asked for, so the icon is sharp at every pixel ratio
// instead of a scaled bitmap.
class GlyphIconEngine final : public QIconEngine
{
public:
    explicit GlyphIconEngine(QByteArray svg)
        : m_svg(std::move(svg))
    {
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_svg); }
    QString key() const override { return u"vantorel-glyph"_s; }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pixmap = rendered(rect.size() * ratio, mode);
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), pixmap);
    }

    // QIcon asks for device pixels here and sets the pixel ratio on the result itself.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override { return rendered(size, mode); }

private:
    QPixmap rendered(const QSize &deviceSize, QIcon::Mode mode)
    {
        if (deviceSize.isEmpty())
            return {};
        const bool disabled = mode == QIcon::Disabled;
        const quint64 key = (quint64(deviceSize.width()) << 32 | quint64(deviceSize.height())) << 1 | quint64(disabled);
        if (const auto hit = m_memo.constFind(key); hit != m_memo.constEnd())
            return *hit;
        QPixmap pixmap(deviceSize);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            if (disabled)
                painter.setOpacity(kDisabledOpacity);
            QSvgRenderer renderer(m_svg);
            renderer.render(&painter);
        }
        if (m_memo.size() >= kMemoLimit)
            m_memo.clear();
        m_memo.insert(key, pixmap);
        return pixmap;
    }

    QByteArray m_svg;
    QHash<quint64, QPixmap> m_memo;
};

QByteArray svgDocument(const QString &body, const QColor &color)
{
    QString tinted = body;
    tinted.replace(u"\"C\""_s, u'"' + color.name(QColor::HexRgb) + u'"');
    const QString opacity = QString::number(color.alphaF(), 'g', 3);
    return (uR"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke=")"_s
            + color.name(QColor::HexRgb) + uR"(" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" opacity=")"_s
            + opacity + u"\">"_s + tinted + u"</g></svg>"_s)
        .toUtf8();
}
} // namespace

QIcon glyphIcon(Glyph glyph, const QColor &color)
{
    const QString body = glyphSvgBody(glyph);
    if (body.isEmpty())
        return {};
    return QIcon(new GlyphIconEngine(svgDocument(body, color)));
}

} // namespace vantorel
