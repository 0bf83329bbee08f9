#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QWidget>

class QDialog;
class QPushButton;

namespace vantorel {

struct FollowThroughDetailsModel;
struct FollowThroughLine;
struct FollowThroughPart;

// The button under the replay chart that opens the measured follow-through of the selected
// episode; it shows the 60-minute outcome in its label. zone gives the session's time zone
// name when the dialog opens.
class FollowThroughCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FollowThroughCard)
public:
    FollowThroughCard(std::optional<QJsonObject> episode, std::optional<QJsonObject> summary,
                      std::function<QString()> zone, QWidget *parent = nullptr);

    void setFollowThrough(std::optional<QJsonObject> episode, std::optional<QJsonObject> summary);
    QPushButton *button() const { return m_button; }
    // Opens the details over the window; completes when they close.
    void openDetails();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void restyle();

    std::optional<QJsonObject> m_episode;
    std::optional<QJsonObject> m_summary;
    std::function<QString()> m_zone;
    QPushButton *m_button;
};

// The details dialog (modal, content 720 wide and scrolling, one Close action), from the card's
// maps as they are when it opens; the zone is the session's, normalised here. A window too
// narrow for 720 gives the content the width it has (`width`).
QDialog *followThroughDetails(const std::optional<QJsonObject> &episode, const std::optional<QJsonObject> &summary,
                              const QString &zone, int width = 720);
// One row: the label over 1.1 parts of the width, the value right-aligned over 1 part.
QWidget *followThroughRow(const FollowThroughLine &line);
// A framed part: its title in the accent (the primary colour without one) and its rows.
QWidget *followThroughSection(const FollowThroughPart &part);

} // namespace vantorel
