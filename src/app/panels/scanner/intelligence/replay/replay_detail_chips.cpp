#include "panels/scanner/intelligence/replay/replay_detail_chips.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/replay/replay_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kChipGap = 6;
constexpr int kLineGap = 4;
constexpr int kWrapTop = 4;
constexpr int kRowHeight = 74;
constexpr int kChipCount = 10;
} // namespace

// The chips and the button in one line, or wrapped to the width.
class ReplayDetailChips::Strip final : public QWidget
{
public:
    explicit Strip(QWidget *parent) : QWidget(parent) {}

    QList<AppChip *> chips;
    QToolButton *button = nullptr;
    bool wrap = false;
    int rowHeight = kRowHeight;

    QList<QWidget *> items() const
    {
        QList<QWidget *> all(chips.begin(), chips.end());
        if (button && !button->isHidden())
            all.append(button);
        return all;
    }
    // Lays the items out at the width; returns the height they take.
    int arrange(int width, bool apply) const
    {
        int x = 0;
        int y = wrap ? kWrapTop : 0;
        int line = 0;
        const QList<QWidget *> all = items();
        for (QWidget *item : all) {
            const QSize size = item->sizeHint();
            if (wrap && x > 0 && x + size.width() > width) {
                x = 0;
                y += line + kLineGap;
                line = 0;
            }
            if (apply) {
                const int top = wrap ? y : (rowHeight - size.height()) / 2;
                item->setGeometry(x, top, size.width(), size.height());
            }
            x += size.width() + kChipGap;
            line = std::max(line, size.height());
        }
        return wrap ? y + line : rowHeight;
    }
    int lineWidth() const
    {
        int width = 0;
        for (QWidget *item : items())
            width += item->sizeHint().width() + kChipGap;
        return width;
    }
    bool hasHeightForWidth() const override { return wrap; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override { return {lineWidth(), wrap ? arrange(width(), false) : rowHeight}; }
    QSize minimumSizeHint() const override { return {wrap ? 0 : lineWidth(), sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(event->size().width(), true);
    }
};

ReplayDetailChips::ReplayDetailChips(std::function<void()> openRecord, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"scanner-replay-chips"_s);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_strip = new Strip(this);
    for (int i = 0; i < kChipCount; ++i) {
        auto *chip = new AppChip(QString(), appliedTheme().outline, m_strip);
        chip->setTinted(false);
        m_strip->chips.append(chip);
    }
    m_record = new QToolButton(m_strip);
    m_record->setObjectName(u"scanner-replay-record"_s);
    m_record->setAutoRaise(true);
    m_record->setIconSize(QSize(18, 18));
    connect(m_record, &QToolButton::clicked, this, [openRecord = std::move(openRecord)] {
        if (openRecord)
            openRecord();
    });
    m_strip->button = m_record;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"scanner-replay-chips-scroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_strip);
    m_column->addWidget(m_scroll);
}

QList<AppChip *> ReplayDetailChips::chips() const
{
    return m_strip->chips;
}

void ReplayDetailChips::setChips(const QList<ReplayChip> &chips, bool hasRecord, bool capturing)
{
    const ThemeTokens &theme = appliedTheme();
    for (int i = 0; i < m_strip->chips.size(); ++i) {
        AppChip *chip = m_strip->chips[i];
        const ReplayChip item = chips.value(i);
        chip->setObjectName(u"scanner-replay-chip:"_s + item.key);
        chip->setLabel(item.text());
        chip->setTone(theme.outline);
    }
    m_record->setIcon(glyphIcon(Glyph::TableChartOutlined, theme.primary));
    m_record->setToolTip(replayText::openRecord());
    m_record->setAccessibleName(replayText::openRecord());
    m_record->setVisible(hasRecord && !capturing);
    m_strip->rowHeight = qRound(wideLayoutScale(windowLayoutSize(this), kRowHeight));
    if (capturing != m_capturing) {
        m_capturing = capturing;
        m_strip->wrap = capturing;
        if (capturing) {
            // Wrapped, the strip takes the width it is given and the height its lines need.
            m_scroll->takeWidget();
            m_strip->setParent(this);
            QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            m_strip->setSizePolicy(policy);
            m_column->addWidget(m_strip);
            m_scroll->hide();
        } else {
            m_column->removeWidget(m_strip);
            m_strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            m_scroll->setWidget(m_strip);
            m_scroll->show();
        }
        m_strip->show();
    }
    if (!m_capturing) {
        m_strip->resize(m_strip->sizeHint());
        m_strip->arrange(m_strip->width(), true);
        m_scroll->setFixedHeight(m_strip->rowHeight);
    } else {
        m_strip->updateGeometry();
        m_strip->arrange(m_strip->width(), true);
    }
}

} // namespace vantorel
