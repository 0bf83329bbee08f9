/*
 * Shows an editable combo box of time-zone names whose typed text narrows a popup list. Each edit
 * goes from the line edit to the filter model, and the completer then pops up whatever rows that
 * model keeps. A choice, whether from a menu or by Enter, ends in one callback to the owner and
 * leaves the displayed selection alone. The owner answers by setting the value, which is the step
 * that changes the selection; text left in the field without that falls back to the old selection.
 */
#include "account/sign_in/time_zone_dropdown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/values/time_zone_names.h"

using namespace Qt::StringLiterals;

namespace vantorel {

bool timeZoneMatches(const QString &name, const QString &query)
{
    // Static, so the pattern is compiled once and not again for each row the filter tests.
    static const QRegularExpression separators(uR"([\s_]+)"_s);
    const QStringList words = query.split(separators, Qt::SkipEmptyParts);
    // Underscores become blanks here as in the query, so "york new" finds "America/New_York" in
    // either word order. A slash separates nothing: "america/new" is searched for as one word.
    const QString haystack = QString(name).replace(u'_', u' ');
    for (const QString &word : words) {
        if (!haystack.contains(word, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

class ZoneFilterModel final : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setQuery(const QString &query)
    {
        m_query = query;
        // The proxy keeps its old rows until it is told to run filterAcceptsRow again.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        return timeZoneMatches(sourceModel()->index(row, 0, parent).data().toString(), m_query);
    }

private:
    QString m_query;
};

TimeZoneDropdown::TimeZoneDropdown(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_label(new QLabel(this))
    , m_combo(new QComboBox(this))
{
    setObjectName(u"time_zone_dropdown"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_label->setProperty("role", u"muted"_s);
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
    layout->addWidget(m_combo);

    auto *names = new QStringListModel(timeZoneNames(), this);
    m_combo->setObjectName(u"time_zone_dropdown_field"_s);
    m_combo->setEditable(true);
    // Without this, Enter would add the typed text to the list as a new zone.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setModel(names);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setMinimumContentsLength(12);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The model must be set by now, as the height is measured on its first row. An empty list
    // gives -1, which the lower bound of 1 keeps out of the division; rows 24 high give 360 / 24 =
    // 15 visible items.
    const int rowHeight = std::max(1, m_combo->view()->sizeHintForRow(0));
    m_combo->setMaxVisibleItems(std::max(1, kMenuMaxHeight / rowHeight));

    m_filter = new ZoneFilterModel(this);
    m_filter->setSourceModel(names);
    m_completer = new QCompleter(m_filter, this);
    // ZoneFilterModel does the matching, so the completer shows its rows as they are; its own
    // prefix matching would lose names that match in the middle.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setMaxVisibleItems(m_combo->maxVisibleItems());
    m_completer->popup()->setMaximumHeight(kMenuMaxHeight);
    m_combo->setCompleter(m_completer);

    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, &TimeZoneDropdown::onTyped);
    // The combo box reports entries picked in its menu, in the filtered menu and typed exactly.
    connect(m_combo, &QComboBox::activated, this, [this](int index) { pick(m_combo->itemText(index)); });
    // Enter on text that names no entry picks the first entry the filter offers.
    connect(m_combo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString text = m_combo->lineEdit()->text();
        if (m_combo->findText(text, Qt::MatchExactly) >= 0)
            return;
        const QStringList offered = offeredZones();
        // A filter that still offers the full list, as with blank text, has narrowed nothing, so
        // Enter then picks nothing.
        if (!offered.isEmpty() && offered.size() < m_combo->count()) {
            m_completer->popup()->hide();
            pick(offered.first());
        }
    });
    // Text typed but not picked gives way to the selection again.
    connect(m_combo->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // QLineEdit emits returnPressed before editingFinished, so an Enter pick has already
        // reached the owner and this restores whatever selection the owner has set by then.
        if (m_combo->lineEdit()->text() != m_selection)
            m_combo->setEditText(m_selection);
    });

    setLabel(m_options.label);
    setValue(m_options.value);
    setInputEnabled(m_options.enabled);
}

void TimeZoneDropdown::setValue(const QString &value)
{
    m_options.value = value;
    m_selection = normalizeTimeZoneName(value);
    const QSignalBlocker blocker(m_combo);
    // An unlisted name gives index -1, which clears the field. The text is therefore set after the
    // index, so that such a name still shows.
    m_combo->setCurrentIndex(m_combo->findText(m_selection, Qt::MatchExactly));
    m_combo->setEditText(m_selection);
    // Drops the last typed query, so the full list is on offer again.
    m_filter->setQuery({});
}

void TimeZoneDropdown::setLabel(const std::optional<QString> &label)
{
    m_options.label = label;
    // No label hides the line altogether, while an empty one keeps it visible.
    m_label->setVisible(label.has_value());
    m_label->setText(label.value_or(QString()));
    m_combo->setAccessibleName(label.value_or(QString()));
}

void TimeZoneDropdown::setInputEnabled(bool enabled)
{
    m_options.enabled = enabled;
    m_combo->setEnabled(enabled);
}

QStringList TimeZoneDropdown::offeredZones() const
{
    QStringList out;
    out.reserve(m_filter->rowCount());
    for (int row = 0; row < m_filter->rowCount(); ++row)
        out.append(m_filter->index(row, 0).data().toString());
    return out;
}

void TimeZoneDropdown::onTyped(const QString &text)
{
    m_filter->setQuery(text);
    if (!m_options.enabled)
        return;
    // The prefix stays empty because the query has already been applied in the filter model.
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();

}

void TimeZoneDropdown::pick(const QString &name)
{
    if (!m_options.enabled || name.isEmpty())
        return;
    // A pick in the menu arrives twice (the menu's choice, then its Enter on the exact text).
    if (m_pickPending && name == m_lastPick)
        return;
    m_lastPick = name;
    m_pickPending = true;
    // The flag falls once control returns to the event loop, so just the echo of the same pick is
    // swallowed; choosing that zone again later is reported anew.
    QTimer::singleShot(0, this, [this] { m_pickPending = false; });
    if (m_options.onChanged)
        m_options.onChanged(name);
}

} // namespace vantorel
