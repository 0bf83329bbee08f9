/*
 * Provides a small button that opens a dialog with connection and DNS advice, and paints the icons
 * for both. The button remembers the language, font size and colour it last showed, and present
 * rebuilds its look only when one of them changes. A click starts showExchangeDataHelp, which
 * hands the dialog from buildExchangeDataHelp to the current Navigator. The builder puts the
 * paragraphs into a scroll area, lets buildModalDialog make the frame around it, and only then
 * adds the icon to the finished title row.
 */
#include "chart/indicators/exchange_help_link.h"

#include <algorithm>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "chart/indicators/exchange_help_texts.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/dialog_title.h"
#include "foundation/widgets/modal_dialog.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

constexpr int kDialogWidth = 520;
constexpr int kDialogHeight = 480;
// Prefix of the object names below. The title label is looked up as this key plus "_title", so the
// name buildModalDialog gives it must match for the icon to appear.
const QString kDialogKey = u"price-binance-connection-dialog"_s;

// Gives two pixels per unit: a side of 14 makes 28 by 28 pixels, while the painters go on using
// coordinates from 0 to 14. The fill is needed because a new pixmap's content is undefined.
QPixmap iconCanvas(int side)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QLabel *paragraph(const QString &text, const QString &key, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this, QLabel guesses the format and could read a text as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

} // namespace

QIcon wifiOffIcon(const QColor &colour, int side)
{
    QPixmap pixmap = iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    // The width grows with the icon but never falls below 1.2: a side of 14 gives 1.4, a side of
    // 10 gives 1.2.
    QPen pen(colour, std::max(1.2, s / 10.0), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre(s / 2, s * 0.82);
    for (const double r : {s * 0.62, s * 0.42, s * 0.22}) {
        const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        // Qt counts angles in sixteenths of a degree, so each arc starts at 45 degrees and spans
        // 90, opening upward over the dot.
        painter.drawArc(box, 45 * 16, 90 * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, s * 0.07, s * 0.07);
    // The dot was filled without an outline; the line pen has to come back or the stroke across
    // the icon would not be drawn.
    painter.setPen(pen);
    painter.drawLine(QPointF(s * 0.14, s * 0.1), QPointF(s * 0.86, s * 0.9));
    return QIcon(pixmap);
}

QIcon dnsIcon(const QColor &colour, int side)
{
    QPixmap pixmap = iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    painter.setPen(QPen(colour, std::max(1.2, s / 12.0)));
    painter.setBrush(Qt::NoBrush);
    for (const double top : {s * 0.14, s * 0.56}) {
        const QRectF box(s * 0.12, top, s * 0.76, s * 0.3);
        painter.drawRoundedRect(box, s * 0.05, s * 0.05);
        // The light is drawn without a pen, so the state is saved and restored to give the second
        // box its outline again.
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(s * 0.27, top + s * 0.15), s * 0.05, s * 0.05);
        painter.restore();
    }
    return QIcon(pixmap);
}

ExchangeHelpLink::ExchangeHelpLink(const QString &panelId, AppLanguage language, double fontSize, QWidget *parent)
    : QToolButton(parent), m_language(language)
{
    setObjectName(u"price-"_s + panelId + u"-binance-help"_s);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(14, 14));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The language is read at the moment of the click, so a later present also changes the
    // dialog's language. The handler does not wait for the dialog to close.
    connect(this, &QToolButton::clicked, this, [this] {
        auto shown = showExchangeDataHelp(m_language);
        Q_UNUSED(shown);
    });
    // m_language already equals language here, so the first look is applied only if m_fontSize or
    // m_look still differs from the new values.
    present(language, fontSize);
}

void ExchangeHelpLink::present(AppLanguage language, double fontSize)
{
    const ThemeTokens &tokens = appliedTheme();
    // The colour serves both as the style's text colour and as the mark of a theme change. The
    // hover background comes from the same primary colour, so one comparison covers both.
    const QString look = tokens.primary.name(QColor::HexArgb);
    if (language == m_language && fontSize == m_fontSize && look == m_look)
        return;
    m_language = language;
    m_fontSize = fontSize;
    m_look = look;
    setText(exchangeHelpText::fixConnection(language));
    // Copies the text just set, so it has to follow setText.
    setAccessibleName(text());
    setIcon(wifiOffIcon(tokens.primary, 14));
    QFont font = this->font();
    font.setPointSizeF(fontSize);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    // A compact target: small inner margins and no least size.
    setStyleSheet(u"QToolButton { color: %1; padding: 2px 5px; margin: 0; min-height: 0; min-width: 0;"
                  u" border: none; border-radius: 4px; }"
                  u" QToolButton:hover, QToolButton:focus { background: %2; }"_s.arg(
                      look, QColor(tokens.primary.red(), tokens.primary.green(), tokens.primary.blue(), 36)
                                .name(QColor::HexArgb)));
}

// Builds the dialog without showing it; the caller has to present it.
QDialog *buildExchangeDataHelp(AppLanguage language)
{
    const ThemeTokens &tokens = appliedTheme();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(kDialogKey + u"_scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the area's width, so long paragraphs wrap. This matters because there is
    // no horizontal bar to reach text that is cut off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumWidth(kDialogWidth);
    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(paragraph(exchangeHelpText::networkBlocking(language), {}, column));
    layout->addSpacing(16);
    layout->addWidget(paragraph(exchangeHelpText::androidPrivateDns(language), u"price-binance-android-dns"_s, column));
    layout->addSpacing(12);
    layout->addWidget(paragraph(exchangeHelpText::manualWifiDns(language), {}, column));
    layout->addSpacing(12);
    layout->addWidget(paragraph(exchangeHelpText::returnAndRefresh(language), {}, column));
    // Takes up spare height, so the paragraphs stay together at the top.
    layout->addStretch(1);
    scroll->setWidget(column);
    scroll->setMinimumWidth(std::min(kDialogWidth, 300));

    QDialog *dialog = buildModalDialog(ModalDialog{.key = kDialogKey,
                                                   .title = exchangeHelpText::dialogTitle(language),
                                                   .body = scroll,
                                                   .mainAction = exchangeHelpText::close(language)});
    dialog->setMaximumWidth(kDialogWidth + 48);
    // The title row: the DNS icon, a gap of 10, then the title.
    if (auto *title = dialog->findChild<QLabel *>(kDialogKey + u"_title"_s)) {
        // The cast is unchecked and needs the dialog's top layout to be a QVBoxLayout that holds
        // the title directly.
        auto *outer = static_cast<QVBoxLayout *>(dialog->layout());
        // The position must be read before the title is removed, so that the new row can take its
        // place.
        const int at = outer->indexOf(title);
        auto *row = new QHBoxLayout();
        row->setSpacing(10);
        auto *icon = new QLabel(dialog);
        icon->setObjectName(kDialogKey + u"_icon"_s);
        icon->setPixmap(dnsIcon(tokens.primary, 22).pixmap(22, 22));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        outer->removeWidget(title);
        row->addWidget(title, 1);
        outer->insertLayout(at, row);
    }
    const int contentHeight = column->sizeHint().height();
    // Content 200 high gives a dialog of 340. Content 400 high would give 540, so the dialog stops
    // at 480 and the text scrolls.
    dialog->resize(kDialogWidth + 48, std::min(kDialogHeight, contentHeight + 140));
    return dialog;
}

QCoro::Task<> showExchangeDataHelp(AppLanguage language)
{
    Navigator *navigator = Navigator::current();
    // The check comes before the dialog is built, so nothing is created that no navigator could
    // take over.
    if (!navigator)
        co_return;
    co_await navigator->showDialog(buildExchangeDataHelp(language));
}

} // namespace vantorel
