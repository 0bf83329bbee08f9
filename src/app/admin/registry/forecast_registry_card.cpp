#include "admin/registry/forecast_registry_card.h"

#include <algorithm>

#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "admin/forecast_labels.h"
#include "admin/registry/forecast_registry_values.h"
#include "admin/registry/registry_texts.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPadding = 12;
constexpr int kChipPadX = 8;
constexpr int kChipPadY = 3;
constexpr int kChipGap = 6;
constexpr int kLineGap = 6;

bool isPromising(const QJsonObject &horizon)
{
    return horizon.value(u"quality"_s) == QJsonValue(u"PROMISING"_s);
}

QLabel *line(const QString &text, QWidget *parent, const char *role = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QLabel *smallHeading(const QString &text, QWidget *parent)
{
    QLabel *label = line(text, parent, "title");
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    label->setFont(font);
    return label;
}

AppChip *chip(const QString &text, const QColor &tone, QWidget *parent)
{
    auto *made = new AppChip(text, tone, parent);
    made->setChipSize(AppChipSize::Small);
    made->setTinted(true);
    return made;
}

QString joinedTexts(const QJsonValue &list, const QString &separator)
{
    QStringList parts;
    for (const QJsonValue &item : list.toArray())
        parts.append(jsonTextForm(item).value_or(u"null"_s));
    return parts.join(separator);
}

QWidget *horizonBlock(const QJsonObject &horizon, qint64 minutes, const AppLocalizations &l, const MarketColors &colors,
                      const QColor &muted, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(u"forecast-registry-horizon-"_s + QString::number(minutes));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(3);
    auto *head = new QWidget(block);
    auto *row = new WrapRowLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(line(formatHorizonMinutes(minutes) + u" · "_s + forecastVariantLabel(horizon.value(u"variant"_s), l),
                        head, "title"));
    const QColor qualityTone = isPromising(horizon) ? colors.risingColor(kRegistryGreen, kRegistryRed) : muted;
    row->addWidget(chip(forecastQualityLabel(horizon.value(u"quality"_s), l), qualityTone, head));
    const QJsonValue drift = horizon.value(u"drift_status"_s);
    const QColor driftTone = forecastDriftColor(drift, colors, muted);
    row->addWidget(chip(forecastDriftLabel(drift, l), driftTone, head));
    column->addWidget(head);
    column->addWidget(line(registryText::heldOutSkill(l, formatDecimal3(horizon.value(u"brier_skill"_s)),
                                                      formatDecimal3(horizon.value(u"mae_skill"_s))),
                           block));
    column->addWidget(line(registryText::independentTargets(l, registryPlainText(horizon.value(u"train_effective_n"_s)),
                                                            registryPlainText(horizon.value(u"calibration_effective_n"_s)),
                                                            registryPlainText(horizon.value(u"held_out_n"_s))),
                           block));
    const QString inputs = joinedTexts(horizon.value(u"inputs"_s), u", "_s);
    column->addWidget(line(registryText::inputs(l) + u": "_s + (inputs.isEmpty() ? registryText::candlesOnly(l) : inputs),
                           block));
    if (const QJsonValue kept = horizon.value(u"retained_from"_s); !kept.isUndefined())
        column->addWidget(line(registryText::keptFrom(l, shortVersionText(kept)), block));
    if (const QStringList checks = failingCheckLabels(horizon, l); !checks.isEmpty())
        column->addWidget(line(registryText::failingChecks(l) + u": "_s + checks.join(u" · "_s), block));
    const QString drifted = joinedTexts(horizon.value(u"drifted_features"_s), u", "_s);
    if (!drifted.isEmpty()) {
        QLabel *features = line(forecastDriftLabel(drift, l) + u": "_s + drifted, block);
        features->setStyleSheet(u"color: %1;"_s.arg(driftTone.name()));
        column->addWidget(features);
    }
    return block;
}
} // namespace

QList<QJsonObject> registryHorizonsOf(const QJsonObject &coin)
{
    QList<QJsonObject> horizons;
    for (const QJsonValue &item : coin.value(u"horizons"_s).toArray()) {
        if (item.isObject() && horizonMinutesOf(item.toObject().value(u"horizon_minutes"_s)))
            horizons.append(item.toObject());
    }
    return horizons;
}

ForecastRegistryCardHeader::ForecastRegistryCardHeader(const QString &symbol, QList<Chip> chips, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_chips(std::move(chips))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(symbol);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont ForecastRegistryCardHeader::chipFont() const
{
    QFont chip = font();
    chip.setPointSizeF(chip.pointSizeF() * 0.85);
    chip.setBold(true);
    return chip;
}

int ForecastRegistryCardHeader::place(int width, QList<QRect> *rects) const
{
    QFont bold = font();
    bold.setBold(true);
    const int symbolHeight = QFontMetrics(bold).height();
    const QFontMetrics metrics(chipFont());
    const int chipHeight = metrics.height() + 2 * kChipPadY;
    const int usable = std::max(1, width - 2 * kPadding);
    int x = 0;
    int y = kPadding + symbolHeight + kLineGap;
    for (const Chip &chip : m_chips) {
        const int chipWidth = std::min(usable, metrics.horizontalAdvance(chip.text) + 2 * kChipPadX);
        if (x > 0 && x + chipWidth > usable) {
            x = 0;
            y += chipHeight + kChipGap;
        }
        if (rects)
            rects->append(QRect(kPadding + x, y, chipWidth, chipHeight));
        x += chipWidth + kChipGap;
    }
    return (m_chips.isEmpty() ? y - kLineGap : y + chipHeight) + kPadding;
}

int ForecastRegistryCardHeader::heightForWidth(int width) const
{
    return place(width, nullptr);
}

QSize ForecastRegistryCardHeader::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QSize ForecastRegistryCardHeader::minimumSizeHint() const
{
    return {120, heightForWidth(120)};
}

void ForecastRegistryCardHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(theme.onSurface);
    const QFontMetrics symbolMetrics(bold);
    painter.drawText(QRect(kPadding, kPadding, width() - 2 * kPadding, symbolMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, symbolMetrics.elidedText(m_symbol, Qt::ElideRight, width()));
    QList<QRect> rects;
    place(width(), &rects);
    const QFont small = chipFont();
    const QFontMetrics metrics(small);
    painter.setFont(small);
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const QRectF box = QRectF(rects[i]).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = m_chips[i].tone;
        fill.setAlphaF(0.14);
        QColor border = m_chips[i].tone;
        border.setAlphaF(0.6);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 8, 8);
        painter.setPen(m_chips[i].tone);
        painter.drawText(rects[i].adjusted(kChipPadX, 0, -kChipPadX, 0), Qt::AlignCenter,
                         metrics.elidedText(m_chips[i].text, Qt::ElideRight, rects[i].width() - 2 * kChipPadX));
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.primary, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
    }
}

void ForecastRegistryCardHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT toggled();
}

void ForecastRegistryCardHeader::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT toggled();
        return;
    }
    QWidget::keyPressEvent(event);
}

ForecastRegistryCard::ForecastRegistryCard(const QJsonObject &coin, QWidget *parent)
    : QFrame(parent)
    , m_coin(coin)
{
    const QString symbol = coin.value(u"symbol"_s).toString();
    setObjectName(u"forecast-registry-"_s + symbol);
    setProperty("role", u"card"_s);
    const AppLocalizations &l = AppLocalizations::current();
    const MarketColors colors;
    const QColor muted = appliedTheme().onSurfaceVariant;
    QList<ForecastRegistryCardHeader::Chip> chips;
    for (const QJsonObject &horizon : registryHorizonsOf(coin)) {
        const qint64 minutes = *horizonMinutesOf(horizon.value(u"horizon_minutes"_s));
        const QString label = isPromising(horizon) ? forecastQualityLabel(horizon.value(u"quality"_s), l)
                                                   : forecastVariantLabel(horizon.value(u"variant"_s), l);
        chips.append({formatHorizonMinutes(minutes) + u" · "_s + label, registryHeaderChipColor(horizon, colors, muted)});
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ForecastRegistryCardHeader(symbol, std::move(chips), this);
    m_header->setObjectName(objectName() + u"-header"_s);
    connect(m_header, &ForecastRegistryCardHeader::toggled, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(m_header);
}

void ForecastRegistryCard::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    if (expanded && !m_content)
        buildContent();
    if (m_content)
        m_content->setVisible(expanded);
}

void ForecastRegistryCard::buildContent()
{
    const AppLocalizations &l = AppLocalizations::current();
    const MarketColors colors;
    const QColor muted = appliedTheme().onSurfaceVariant;
    m_content = new QWidget(this);
    m_content->setObjectName(objectName() + u"-content"_s);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(kPadding, 0, kPadding, kPadding);
    column->setSpacing(4);
    const QJsonValue trained = m_coin.value(u"trained_at"_s);
    column->addWidget(line(registryText::activeLine(l, shortVersionText(m_coin.value(u"active_version"_s)),
                                                    jsonTextForm(trained).value_or(u"—"_s)),
                           m_content));
    for (const QJsonObject &horizon : registryHorizonsOf(m_coin))
        column->addWidget(horizonBlock(horizon, *horizonMinutesOf(horizon.value(u"horizon_minutes"_s)), l, colors, muted,
                                       m_content));

    column->addWidget(smallHeading(registryText::recentVersions(l), m_content));
    QStringList versions;
    for (const QJsonValue &item : m_coin.value(u"versions"_s).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject version = item.toObject();
        QStringList qualities;
        const QJsonObject quality = version.value(u"quality"_s).toObject();
        // The decoded map has lost the sent order; horizons read best shortest first.
        QStringList keys = quality.keys();
        std::stable_sort(keys.begin(), keys.end(),
                         [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
        for (const QString &key : keys)
            qualities.append(key + u"m "_s + forecastQualityLabel(quality.value(key), l));
        versions.append(shortVersionText(version.value(u"version"_s)) + u"  "_s
                        + jsonTextForm(version.value(u"trained_at"_s)).value_or(QString())
                        + (version.value(u"active"_s) == QJsonValue(true) ? u"  ●"_s : QString()) + u"  "_s
                        + qualities.join(u" · "_s));
    }
    if (!versions.isEmpty())
        column->addWidget(line(versions.join(u'\n'), m_content));

    column->addWidget(smallHeading(registryText::events(l), m_content));
    QStringList events;
    for (const QJsonValue &item : m_coin.value(u"events"_s).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject event = item.toObject();
        const std::optional<qint64> minutes = horizonMinutesOf(event.value(u"horizon_minutes"_s));
        events.append(jsonTextForm(event.value(u"created_at"_s)).value_or(QString()) + u"  "_s
                      + (minutes ? formatHorizonMinutes(*minutes) : u"—"_s) + u' '
                      + forecastRegistryEventLabel(event.value(u"event_type"_s), l));
    }
    QLabel *eventLines = line(events.isEmpty() ? registryText::noEvents(l) : events.join(u'\n'), m_content,
                              events.isEmpty() ? "muted" : nullptr);
    eventLines->setObjectName(objectName() + u"-events"_s);
    column->addWidget(eventLines);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_content);
}

} // namespace vantorel
