#include "chart/base/mark_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>

#include "chart/base/coverage_raster.h"
#include "chart/base/render_data.h"
#include "chart/base/text_metrics_cache.h"

namespace vantorel {

namespace {

bool isPlainDot(const PointMark &mark)
{
    return mark.shape == MarkShape::Circle && !(mark.ringWidth > 0);
}

bool isTextMark(const PointMark &mark)
{
    return mark.shape == MarkShape::TextBubble || mark.shape == MarkShape::TextBadge;
}

// Positions within a device pixel are kept to a quarter: an eighth of a pixel does not show.
constexpr int kPhases = 4;

struct SpriteKey
{
    QString text;
    QString font;
    QRgb colour = 0;
    double size = 0;
    double fontSize = 0;
    double scale = 1;
    MarkShape shape = MarkShape::TextBubble;
    bool filled = true;
    int phaseX = 0;
    int phaseY = 0;

    bool operator==(const SpriteKey &) const = default;
};

size_t qHash(const SpriteKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.colour, key.size, key.fontSize, key.scale, int(key.shape),
                      key.filled, key.phaseX, key.phaseY);
}

// The kept copies and the pane's text cache are shared by every mark renderer of a pane, whose
// halves may be drawn on two threads at once: both are only reached under this lock.
QMutex &spriteLock()
{
    static QMutex lock;
    return lock;
}

// Whether a text mark centred here may reach the raster's clip: a generous bound on its copy's
// size, so that each half of a pane drawn on two threads looks up only the marks it shows.
bool mayReach(const PointMark &mark, QPointF centre, const CoverageRaster &raster)
{
    const double reach = (mark.size + mark.fontSize * double(mark.text.size() + 2)) * raster.scale() + 4;
    const QRect clip = raster.deviceClip();
    return centre.x() + reach >= clip.left() && centre.x() - reach <= clip.right() + 1
           && centre.y() + reach >= clip.top() && centre.y() - reach <= clip.bottom() + 1;
}

} // namespace

// A text mark painted once into a small image, with the device pixel its centre falls in.
class MarkRenderer::Sprites
{
public:
    struct Sprite
    {
        QImage image;
        // The device pixel of the image's top-left, from the device pixel of the mark's centre.
        QPoint origin;
    };

    // Under spriteLock(): the copy returned shares the kept image.
    Sprite of(const PointMark &mark, const QString &fontKey, QPointF phase, double scale, TextMetricsCache &texts,
              MarkFonts &fonts)
    {
        SpriteKey key{mark.text, fontKey, mark.colour.rgba(), mark.size, mark.fontSize, scale, mark.shape,
                      mark.filled, int(std::lround(phase.x() * kPhases)), int(std::lround(phase.y() * kPhases))};
        if (const auto found = m_sprites.constFind(key); found != m_sprites.constEnd())
            return found.value();
        // Bounded by the looks of one chart: counts, colours and phases.
        if (m_sprites.size() >= kBound)
            m_sprites.clear();
        PointMark centred = mark;
        centred.offset = QPointF();
        const QSizeF box = markSize(centred, texts);
        // Room for a badge's padding around its text (markSize gives the text's size), the
        // outline and the antialiased edge on every side; the ink is cut out after.
        const int halfWidth = int(std::ceil((box.width() + mark.fontSize) * scale / 2)) + 3;
        const int halfHeight = int(std::ceil((box.height() + mark.fontSize) * scale / 2)) + 3;
        Sprite sprite;
        sprite.origin = QPoint(-halfWidth, -halfHeight);
        sprite.image = QImage(2 * halfWidth + 1, 2 * halfHeight + 1, QImage::Format_ARGB32_Premultiplied);
        sprite.image.fill(Qt::transparent);
        {
            QPainter painter(&sprite.image);
            painter.scale(scale, scale);
            const QPointF centre((halfWidth + double(key.phaseX) / kPhases) / scale,
                                 (halfHeight + double(key.phaseY) / kPhases) / scale);
            paintMark(painter, centred, centre, texts, fonts);
        }
        cropToInk(sprite);
        return *m_sprites.insert(key, std::move(sprite));
    }

private:
    // Only the pixels with ink are kept: the copy walks every pixel of the image.
    static void cropToInk(Sprite &sprite)
    {
        const QImage &image = sprite.image;
        int left = image.width();
        int right = -1;
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (row[x] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        const QRect ink = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
        if (ink == image.rect())
            return;
        sprite.origin += ink.topLeft();
        sprite.image = ink.isEmpty() ? QImage() : image.copy(ink);
    }

    static constexpr qsizetype kBound = 1024;
    QHash<SpriteKey, Sprite> m_sprites;
};

MarkRenderer::MarkRenderer() = default;
MarkRenderer::~MarkRenderer() = default;
MarkRenderer::MarkRenderer(MarkRenderer &&) noexcept = default;
MarkRenderer &MarkRenderer::operator=(MarkRenderer &&) noexcept = default;

void MarkRenderer::draw(QPainter &painter, const MarkRenderData &data, double, TextMetricsCache &texts) const
{
    if (data.marks.empty())
        return;
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    std::optional<CoverageRaster> raster = CoverageRaster::on(painter, data.clip);
    // A round-capped point of the dot's diameter is the dot, so dots of one look are one call.
    std::map<std::tuple<QRgb, double>, QList<QPointF>> dots;
    MarkFonts fonts;
    for (const auto &item : data.marks) {
        if (isPlainDot(item.mark)) {
            dots[{item.mark.colour.rgba(), item.mark.size}].append(item.at + item.mark.offset);
        } else if (raster && isTextMark(item.mark)) {
            const QPointF centre = raster->toDevice(item.at + item.mark.offset);
            if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || !mayReach(item.mark, centre, *raster))
                continue;
            // The whole device pixel and the quarter within it; a phase that rounds up to a whole
            // pixel is the next pixel's first.
            QPointF cell(std::floor(centre.x()), std::floor(centre.y()));
            QPointF phase = centre - cell;
            if (std::lround(phase.x() * kPhases) == kPhases) {
                cell.rx() += 1;
                phase.rx() = 0;
            }
            if (std::lround(phase.y() * kPhases) == kPhases) {
                cell.ry() += 1;
                phase.ry() = 0;
            }
            const QString &fontKey = fonts.of(item.mark).key;
            Sprites::Sprite sprite;
            {
                const QMutexLocker locked(&spriteLock());
                if (!m_sprites)
                    m_sprites = std::make_unique<Sprites>();
                sprite = m_sprites->of(item.mark, fontKey, phase, raster->scale(), texts, fonts);
            }
            raster->blendImage(sprite.image, QPoint(int(cell.x()), int(cell.y())) + sprite.origin);
        } else {
            const QMutexLocker locked(&spriteLock());
            paintMark(painter, item.mark, item.at, texts, fonts);
        }
    }
    if (dots.empty())
        return;
    if (raster) {
        for (const auto &[look, points] : dots)
            raster->fillDiscs(points, std::get<1>(look), QColor::fromRgba(std::get<0>(look)));
        return;
    }
    for (const auto &[look, points] : dots) {
        painter.setPen(QPen(QColor::fromRgba(std::get<0>(look)), std::get<1>(look), Qt::SolidLine, Qt::RoundCap));
        painter.drawPoints(points.constData(), static_cast<int>(points.size()));
    }
}

} // namespace vantorel
