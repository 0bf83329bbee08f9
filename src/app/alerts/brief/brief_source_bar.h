#pragma once

#include <functional>

#include <QFrame>
#include <QJsonObject>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vantorel {

// A card heading: upper case, weight 600, spaced, muted.
QLabel *briefSectionHeader(const QString &text, QWidget *parent = nullptr);
// A muted line of text, wrapped.
QLabel *briefMutedLine(const QString &text, QWidget *parent = nullptr);
// The thin line between two rows of a card.
QFrame *briefDivider(QWidget *parent);

// An elevated card of the brief whose content is rebuilt at each render: resetBody() drops the
// old content and hands out an empty column.
class BriefCard : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BriefCard)
public:
    explicit BriefCard(const QString &key, QWidget *parent = nullptr);

protected:
    QVBoxLayout *resetBody();
    // The width inside the card's padding.
    int contentWidth() const;

private:
    QWidget *m_body = nullptr;
};

// One coin's six panels as bars: each cell a focusable button named by the panel's title and the
// mark of its side, opening that panel (click, Enter or Space).
class BriefSourceBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BriefSourceBar)
public:
    BriefSourceBar(const QString &prefix, const QJsonObject &row, std::function<void(QString panelId)> onOpen,
                   QWidget *parent = nullptr);
};

// The panels' short labels over a source bar; hidden from assistive technology, since the bar's
// cells carry the titles.
class BriefSourceLegend final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BriefSourceLegend)
public:
    explicit BriefSourceLegend(const QString &prefix, QWidget *parent = nullptr);
};

// The rise/fall colour of a side, with the neutral colour for none.
QColor briefSideColor(const std::optional<QString> &side);
QString briefSideMark(const std::optional<QString> &side);

} // namespace vantorel
