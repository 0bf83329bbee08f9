/*
 * Builds small display widgets and style texts for panels. The builders hang each widget on the
 * given parent, so without one the caller owns the result. Theme and language are read at the
 * moment of the call and do not follow later changes, which is why evidencePanelStyleKey offers a
 * text that a panel can compare with its last one.
 */
#include "panels/evidence/evidence_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
class DotSwatch final : public QWidget
{
public:
    DotSwatch(const QColor &color, int diameter, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(diameter, diameter);
        // Mouse input on the dot goes to the row behind it, so dot and row act as one target.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};
} // namespace

QWidget *legendDot(const QColor &color, const QString &label, QWidget *parent)
{
    return dotLabelRow(color, label, 8, false, parent);
}

QWidget *dotLabelRow(const QColor &color, const QString &label, int diameter, bool muted, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setAccessibleName(label);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new DotSwatch(color, diameter, row), 0, Qt::AlignVCenter);
    auto *text = new QLabel(label, row);
    // Keeps a label that contains markup characters from being read as rich text.
    text->setTextFormat(Qt::PlainText);
    QFont font = text->font();
    // Scaled from the label's font at build time: 10 pt becomes 8.5 pt.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    text->setFont(font);
    if (muted)
        text->setProperty("role", u"muted"_s);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    // Fixed both ways, so a parent layout gives spare room to other items and does not stretch the
    // row.
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return row;
}

QLabel *noDataText(const AppLocalizations &language, QWidget *parent)
{
    auto *label = new QLabel(noDataLabel(language), parent);
    label->setObjectName(u"no-data"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("role", u"muted"_s);
    return label;
}

QString boldCaptionStyle()
{
    // The colour is written into the returned text, so a caller has to ask again after a theme
    // change.
    const QString primary = appliedTheme().primary.name();
    return u"color: %1; font-weight: 700; text-decoration: underline;"_s.arg(primary);
}

QWidget *itemSeparator(bool compact, QWidget *parent)
{
    auto *gap = new QWidget(parent);
    gap->setFixedHeight(compact ? 5 : 7);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return gap;
}

QString evidencePanelStyleKey(bool compact)
{
    return QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(MarketColors().choice())) + u'-'
           + appLanguageLocaleName(currentAppLanguage()) + (compact ? u"-c"_s : u"-w"_s);
}

} // namespace vantorel
