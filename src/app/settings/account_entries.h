#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace vantorel {

struct AppServices;

// The account screens a user reaches from the Me page and the settings hub: Profiles, the
// authenticator app, active devices and Telegram. Each entry's key is `keyPrefix` + its name.
void addAccountEntries(AppServices &services, const QString &keyPrefix, QVBoxLayout *column, QWidget *owner);

// One full-width entry button: a label with an optional hint line under it.
QWidget *makeEntryButton(const QString &key, const QString &label, const QString &hint, QWidget *parent);

} // namespace vantorel
