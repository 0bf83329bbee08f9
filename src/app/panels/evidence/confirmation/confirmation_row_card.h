#pragma once

#include <functional>

#include <QJsonObject>
#include <QWidget>

namespace vantorel {

// The key of a row's card: "market-confirmation:" + symbol + ":" + timeframe.
QString confirmationRowKey(const QJsonObject &row);

// One Candidates card: the direction badge, coin, chart button and status, the direction and
// score with its bar, the metric chips, and when open the evidence details. Building throws when
// the row cannot be drawn (an "evidence" that is no list).
class ConfirmationRowCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationRowCard)
public:
    ConfirmationRowCard(const QJsonObject &row, bool expanded, bool compact, std::function<void()> onToggle,
                        QWidget *parent = nullptr);

    bool expanded() const { return m_expanded; }
    // The height this card takes at the width.
    int heightAt(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_expanded;
    std::function<void()> m_onToggle;
    QWidget *m_header = nullptr;
};

// The card shown in place of a row that failed to build: a red report icon, the coin and
// timeframe, and "This row could not be displayed".
QWidget *fallbackConfirmationRow(const QJsonObject &row, QWidget *parent = nullptr);

// The evidence chips and detail lines of an open card.
QWidget *evidenceDetails(const QJsonObject &row, QWidget *parent = nullptr);

// A regular unfilled chip with the full text as tooltip and accessible name; it shows the short
// text on a compact layout when one is given.
QWidget *confirmationMetricChip(const QIcon &icon, const QString &text, const QColor &tone,
                                const std::optional<QString> &shortText, bool compact, QWidget *parent = nullptr);
// A small filled chip of the status label in the status colour (unknown statuses as MIXED).
QWidget *statusChip(const QString &code, QWidget *parent = nullptr);

} // namespace vantorel
