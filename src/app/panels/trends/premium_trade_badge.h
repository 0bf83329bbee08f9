#pragma once

#include <QJsonObject>
#include <QWidget>

namespace vantorel {

// A strategy trade's identifier cell: the text and, for a trade without a signal candle time, the
// amber premium medal with its "Premium Trade" tooltip.
class PremiumTradeBadge final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PremiumTradeBadge)
public:
    PremiumTradeBadge(const QString &text, const QJsonObject &trade, QWidget *parent = nullptr);

    bool showsMedal() const { return m_medal != nullptr; }

private:
    QWidget *m_medal = nullptr;
};

} // namespace vantorel
