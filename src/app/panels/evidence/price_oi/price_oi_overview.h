#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QScrollArea>

class QFrame;
class QVBoxLayout;

namespace vantorel {

class AppLocalizations;

// The OVERVIEW view: the chips of regime, market action and composite score, four metric cards
// and six insight cards of the latest reading, or "No data available" without one. Read-only and
// built anew for every answer; the cards' widths follow the view's width.
class PriceOiOverview final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceOiOverview)
public:
    explicit PriceOiOverview(QWidget *parent = nullptr);

    // `latest` is the answer's latest row when it is a map.
    void setContent(const AppLocalizations &language, const std::optional<QJsonObject> &latest,
                    const QJsonObject &analysis);
    // Four metric cards across from 520, two below; two insight cards across from 720.
    static int metricColumns(double width) { return width >= 520 ? 4 : 2; }
    static int insightColumns(double width) { return width >= 720 ? 2 : 1; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitCards();

    QList<QFrame *> m_metricCards;
    QList<QFrame *> m_insightCards;
    QFrame *m_breakdown = nullptr;
    int m_fittedWidth = -1;
};

} // namespace vantorel
