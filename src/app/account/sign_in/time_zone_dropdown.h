#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QCompleter;
class QLabel;

namespace vantorel {

// The text filter of the time-zone menu: every word of the query (blanks and "_" both separate
// words) must occur in the name, ignoring case. An empty query keeps every name.
bool timeZoneMatches(const QString &name, const QString &query);

// The time-zone drop-down of registration and My Profile: the selectable zone names, "UTC"
// first, with a text field that filters the menu. It shows normalizeTimeZoneName of the owner's
// value and reports a pick through onChanged; it keeps no choice of its own.
class TimeZoneDropdown final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimeZoneDropdown)
public:
    static constexpr int kMenuMaxHeight = 360;

    struct Options
    {
        QString value;
        std::function<void(const QString &)> onChanged;
        std::optional<QString> label;
        bool enabled = true;
    };

    explicit TimeZoneDropdown(Options options, QWidget *parent = nullptr);

    // The owner's rebuild: a new value shows as a fresh selection.
    void setValue(const QString &value);
    void setLabel(const std::optional<QString> &label);
    void setInputEnabled(bool enabled);

    const QString &value() const { return m_options.value; }
    QString selection() const { return m_selection; }
    QComboBox *comboBox() const { return m_combo; }
    // The names the menu offers for the text typed so far.
    QStringList offeredZones() const;

private:
    void onTyped(const QString &text);
    void pick(const QString &name);

    Options m_options;
    QString m_selection;
    QString m_lastPick;
    bool m_pickPending = false;
    QLabel *m_label = nullptr;
    QComboBox *m_combo = nullptr;
    QCompleter *m_completer = nullptr;
    class ZoneFilterModel *m_filter = nullptr;
};

} // namespace vantorel
