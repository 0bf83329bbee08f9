#pragma once

#include <QWidget>

#include "foundation/values/external_link_opener.h"

class QPushButton;

namespace vantorel {

// The privacy, terms and account-deletion links at the foot of the sign-in and registration
// screens; each opens its page of the product website, in the current language, in the browser.
class LegalLinksRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LegalLinksRow)
public:
    // A test passes its own launcher; the system's browser otherwise.
    explicit LegalLinksRow(QWidget *parent = nullptr, ExternalLinkOpener::Launcher launcher = {});

    void retranslate();
    // Opens the page; "Unable to open this link." when the platform did not open it.
    void openProductWebPage(const QString &page);

private:
    ExternalLinkOpener m_opener;
    QPushButton *m_privacy = nullptr;
    QPushButton *m_terms = nullptr;
    QPushButton *m_deletion = nullptr;
};

} // namespace vantorel
