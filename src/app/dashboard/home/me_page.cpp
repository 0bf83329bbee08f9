/*
 * Builds the account page: a card with an avatar, name and email, a list of entry rows and a
 * logout row set apart by a divider. The rows and their texts are created once in the constructor,
 * and each calls a callback from MePageActions. Only the name and email follow the session: its
 * change signal runs render, which refills those two labels. The constructor creates the labels
 * first and calls render last, since render uses them unchecked.
 */
#include "dashboard/home/me_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "dashboard/page/dashboard_greeting.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A round badge drawn by hand. It looks up the theme at each paint, so a repaint picks up new
// colours, whereas the card's style sheets are filled in once.
class Avatar final : public QWidget
{
public:
    explicit Avatar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &theme = appliedTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the default pen would draw an outline around the circle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.primaryContainer);
        painter.drawEllipse(rect());
        // Ten pixels off each side of the 48-pixel square leave a 28-pixel glyph centred in the
        // circle.
        glyphIcon(Glyph::Person, theme.onPrimaryContainer).paint(&painter, rect().adjusted(10, 10, -10, -10));
    }
};

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: %1;"_s.arg(appliedTheme().outlineVariant.name()));
    return line;
}
} // namespace

MePage::MePage(SessionStore &session, MePageActions actions, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_actions(std::move(actions))
{
    setObjectName(u"dashboard-me-page"_s);
    const ThemeTokens &theme = appliedTheme();
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The card has the only non-zero stretch factor, so it takes the width first. Once it reaches
    // kMaxWidth, this spacer and its twin after the card split what is left and keep it centred.
    outer->addStretch(0);
    auto *card = new QFrame(this);
    card->setObjectName(u"me-card"_s);
    card->setMaximumWidth(kMaxWidth);
    // Maximum makes the size hint the upper limit for the height, so the card stays as tall as its
    // rows and does not fill the page.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    card->setStyleSheet(u"QFrame#me-card { background: %1; border-radius: 12px; }"_s.arg(
        theme.surfaceContainerLow.name()));
    outer->addWidget(card, 1, Qt::AlignTop);
    outer->addStretch(0);
    auto *column = new QVBoxLayout(card);
    column->setSpacing(0);

    auto *header = new QHBoxLayout();
    header->setContentsMargins(12, 12, 12, 12);
    header->addWidget(new Avatar(card));
    auto *who = new QVBoxLayout();
    m_name = new QLabel(card);
    m_name->setObjectName(u"me-name"_s);
    // The name and the email are account data, not the app's own wording, so they are shown
    // literally and never parsed as rich text.
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_name->setFont(bold);
    m_email = new QLabel(card);
    m_email->setObjectName(u"me-email"_s);
    m_email->setTextFormat(Qt::PlainText);
    m_email->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
    who->addWidget(m_name);
    who->addWidget(m_email);
    header->addLayout(who, 1);
    column->addLayout(header);
    column->addWidget(divider(card));

    struct Entry
    {
        QString key;
        Glyph glyph;
        QString title;
        QString subtitle;
        std::function<void()> action;
    };
    // The order here is the order on screen. An empty subtitle gives a single-line row, and the
    // key becomes the row's object name.
    const Entry entries[] = {
        {u"me-profiles"_s, Glyph::PersonOutline, pickText(u"Profiles", u"Profil", u"个人资料", u"個人資料"), {},
         m_actions.openProfiles},
        {u"me-my-coins"_s, Glyph::CandlestickChart, pickText(u"My Coins", u"Syiling Saya", u"我的代币", u"我的代幣"), {},
         m_actions.openMyCoins},
        {u"me-settings"_s, Glyph::Settings, pickText(u"Settings", u"Tetapan", u"设置", u"設定"), {},
         m_actions.openSettings},
        {u"me-telegram"_s, Glyph::Campaign,
         pickText(u"Telegram Trend Info", u"Maklumat Trend Telegram", u"Telegram 趋势信息", u"Telegram 趨勢資訊"),
         pickText(u"Subscribe to trend summaries and status alerts", u"Langgan ringkasan trend dan makluman status",
                  u"订阅趋势摘要和状态提醒", u"訂閱趨勢摘要和狀態提醒"),
         m_actions.openTelegramTrendInfo},
        {u"me-contact-us"_s, Glyph::SupportAgentOutlined, pickText(u"Contact Us", u"Hubungi Kami", u"联系我们", u"聯絡我們"),
         {}, m_actions.openContactUs},
    };
    // Capturing by reference is fine only because the lambda is called inside this constructor;
    // whatever a click needs later must be copied, as the action is below.
    const auto addRow = [&](const QString &key, Glyph glyph, const QString &title, const QString &subtitle,
                            std::function<void()> action, bool danger) {
        auto *row = new QPushButton(card);
        row->setObjectName(key);
        row->setFlat(true);
        row->setStyleSheet(u"QPushButton { border: none; border-radius: 0px; }"
                           " QPushButton:hover, QPushButton:focus { background: %1; }"_s.arg(
                               theme.surfaceContainerHigh.name()));
        // A layout inside a button does not raise the button's own size hint, so the height is set
        // by hand: 48 for a title alone, 60 for the Telegram row with its second line.
        row->setMinimumHeight(subtitle.isEmpty() ? 48 : 60);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 6, 12, 6);
        const QColor color = danger ? QColor(0xF4, 0x43, 0x36) : theme.onSurface;
        // The labels lie on top of the button, but QLabel leaves plain clicks unhandled, so they
        // fall through to the row.
        auto *icon = new QLabel(row);
        icon->setPixmap(glyphIcon(glyph, color).pixmap(22, 22));
        layout->addWidget(icon);
        auto *texts = new QVBoxLayout();
        auto *label = new QLabel(title, row);
        label->setStyleSheet(u"color: %1;"_s.arg(color.name()));
        texts->addWidget(label);
        if (!subtitle.isEmpty()) {
            auto *hint = new QLabel(subtitle, row);
            hint->setWordWrap(true);
            hint->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
            texts->addWidget(hint);
        }
        layout->addLayout(texts, 1);
        // The arrow marks rows that lead somewhere; the logout row goes without it and is drawn in
        // red.
        if (!danger) {
            auto *chevron = new QLabel(row);
            chevron->setPixmap(glyphIcon(Glyph::KeyboardDoubleArrowRight, theme.onSurfaceVariant).pixmap(16, 16));
            layout->addWidget(chevron);
        }
        // An unset callback still gets its row, and the test makes the click do nothing where
        // calling an empty std::function would throw.
        connect(row, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
        column->addWidget(row);
    };
    for (const Entry &entry : entries)
        addRow(entry.key, entry.glyph, entry.title, entry.subtitle, entry.action, false);
    column->addWidget(divider(card));
    // Added apart from the table because it follows the second divider and is the only row with
    // the danger flag.
    addRow(u"me-logout"_s, Glyph::Logout, pickText(u"Logout", u"Log Keluar", u"退出登录", u"登出"), {}, m_actions.logout,
           true);
    // Connected to this page, so the link ends with it even if the session lives on.
    connect(&m_session, &SessionStore::changed, this, &MePage::render);
    render();
}

void MePage::render()
{
    m_name->setText(displayNameOf(m_session.name(), m_session.email()));
    const QString email = m_session.email().value_or(QString());
    // A session without an email hides the line altogether, so no blank gap stays under the name.
    // It reappears when a later change brings an address.
    m_email->setVisible(!email.isEmpty());
    // The limit is a fixed 560 pixels, not the label's current width, which may not be settled
    // when the constructor calls this. A longer address loses its end to an ellipsis.
    m_email->setText(m_email->fontMetrics().elidedText(email, Qt::ElideRight, 560));
}

} // namespace vantorel
