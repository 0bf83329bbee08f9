/*
 * Builds three flat link buttons from one helper and sends a click through the external link
 * opener. The buttons keep a page name and not an address, so websitePageUrl() is called at the
 * click. Captions are set separately in retranslate(), which the owner has to call after a
 * language change.
 */
#include "account/sign_in/legal_links_row.h"

#include <QPushButton>

#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/navigation/link_not_opened.h"
#include "l10n/app_localizations.h"
#include "foundation/values/website_links.h"

using namespace Qt::StringLiterals;

namespace vantorel {

LegalLinksRow::LegalLinksRow(QWidget *parent, ExternalLinkOpener::Launcher launcher)
    : QWidget(parent)
    , m_opener(std::move(launcher))
{
    setObjectName(u"legal_links_row"_s);
    auto *layout = new CenteredFlowLayout(this, 4, 0);
    // Returns the button without a caption; the object name stays the same in all languages.
    const auto link = [this, layout](const QString &key, const QString &page) {
        auto *button = new QPushButton(this);
        button->setObjectName(key);
        button->setProperty("role", u"text"_s);
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        QFont font = button->font();
        // Scales the inherited font, so 10 points become 9.
        font.setPointSizeF(font.pointSizeF() * 0.9);
        button->setFont(font);
        // The page name is captured by copy because the click comes long after this call has
        // ended.
        connect(button, &QPushButton::clicked, this, [this, page] { openProductWebPage(page); });
        layout->addWidget(button);
        return button;
    };
    m_privacy = link(u"public_privacy_policy_link"_s, u"privacy-policy"_s);
    m_terms = link(u"public_terms_risk_link"_s, u"software-license-agreement-and-risk-disclosure"_s);
    m_deletion = link(u"public_account_deletion_link"_s, u"account-deletion"_s);
    retranslate();
}

void LegalLinksRow::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_privacy->setText(l10n.pick(u"Privacy Policy", u"Dasar Privasi", u"隐私政策", u"隱私權政策"));
    m_terms->setText(l10n.pick(u"Terms of Service", u"Terma Perkhidmatan", u"服务条款", u"服務條款"));
    m_deletion->setText(l10n.pick(u"Account Deletion Help", u"Bantuan Pemadaman Akaun", u"账户删除帮助", u"帳戶刪除說明"));
    // Captions differ in width between languages, so the parent layout is told to ask for the size
    // again.
    updateGeometry();
}

void LegalLinksRow::openProductWebPage(const QString &page)
{
    const QUrl address(websitePageUrl(page));
    // A false result is reported to the user together with the address that failed.
    if (!m_opener.openExternalLink(address))
        tellLinkNotOpened(address);
}

} // namespace vantorel
