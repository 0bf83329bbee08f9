#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The thresholds read at opening and the saves: loading at first, a saving flag, the last answer.
// A failed save keeps the answer; failures and the saved message go to the sinks.
class PriceOiThresholdsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceOiThresholdsController)
public:
    using FailureSink = std::function<void(const std::exception &error)>;
    using SavedSink = std::function<void()>;

    explicit PriceOiThresholdsController(SessionStore &session, QObject *parent = nullptr);
    ~PriceOiThresholdsController() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QJsonObject> &answer() const { return m_answer; }
    // Only the value true lets the page edit.
    bool canEdit() const;

    void setFailureSink(FailureSink sink) { m_failureSink = std::move(sink); }
    void setSavedSink(SavedSink sink) { m_savedSink = std::move(sink); }

    QCoro::Task<> loadPriceOiThresholds();
    // Sends the list; without a token nothing is sent.
    QCoro::Task<> savePriceOiThresholds(QJsonArray thresholds);

Q_SIGNALS:
    void changed();
    // A new answer is on screen: the fields take its values.
    void answerApplied();

private:
    SessionStore &m_session;
    ApiClient m_api;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QJsonObject> m_answer;
    FailureSink m_failureSink;
    SavedSink m_savedSink;
};

// The timeframe rows of an answer that are objects, in order (an element that is no object is
// skipped).
QList<QJsonObject> thresholdRowsOf(const QJsonObject &answer);
// Every row's defaults as received, for "Reset to defaults".
QJsonArray defaultThresholds(const QJsonObject &answer);

} // namespace vantorel
