/*
 * Shows either a refusal text or the guarded content, depending on whether the session belongs to
 * an administrator. It follows the session's changed signal and switches pages when that answer
 * changes.
 */
#include "admin/operations/admin_access_gate.h"

#include <QLabel>

#include "admin/operations/operations_texts.h"
#include "foundation/session/session_store.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AdminAccessGate::AdminAccessGate(SessionStore &session, QWidget *content, QWidget *parent)
    : QStackedWidget(parent)
    , m_session(session)
{
    auto *refusal = new QLabel(this);
    refusal->setObjectName(u"admin-access-required"_s);
    refusal->setAlignment(Qt::AlignCenter);
    refusal->setWordWrap(true);
    addWidget(refusal);
    addWidget(content);
    setCurrentIndex(session.isAdmin() ? 1 : 0);
    connect(&session, &SessionStore::changed, this, &AdminAccessGate::follow);
    retranslate();
}

void AdminAccessGate::retranslate()
{
    // The cast relies on the refusal label being added first in the constructor; the content is
    // page 1.
    static_cast<QLabel *>(widget(0))->setText(opsText(AppLocalizations::current(), OpsText::AdministratorAccessRequired));
}

void AdminAccessGate::follow()
{
    const bool granted = m_session.isAdmin();
    if (granted == isGranted())
        return;
    setCurrentIndex(granted ? 1 : 0);
    // Runs after the page switch, and only on a change to granted; a session that is already admin
    // at construction does not trigger it.
    if (granted && m_granted)
        m_granted();
}

} // namespace vantorel
