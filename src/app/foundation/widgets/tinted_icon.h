#pragma once

#include <QColor>
#include <QIcon>

class QComboBox;

namespace vantorel {

// The small line icons of the account forms, drawn in the given colour.
enum class AccountIcon {
    Email, Lock, LockOutline, Visible, Hidden, Person, Globe, Language, Refresh, Schedule, ArrowBack, Check,
    Save, Shield, QrCode, ChevronRight, Link, Volume, ChartLine, DeleteForever
};

QIcon accountIcon(AccountIcon icon, const QColor &color);
// The muted colour of field icons in the application's current palette.
QColor accountIconColor();

// A flat drop-down button with a small arrow in the muted colour, whatever the theme.
void styleDropDown(QComboBox *comboBox);

} // namespace vantorel
