#pragma once

#include <optional>

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include "chart/drawings/chart_drawing.h"

namespace vantorel {

class ChartDrawingController;

// The loaded candles the anchors may snap to, index for index.
struct FibonacciCandles
{
    QList<double> times;
    QList<double> highs;
    QList<double> lows;
};

// The working copy behind the Fibonacci settings: every accepted change replaces the working
// drawing and is shown on the chart as the controller's preview while the chart still holds the
// same drawings (storage key and load generation as at opening).
class FibonacciSettingsEditor
{
public:
    static constexpr int kMaxLevels = 24;

    FibonacciSettingsEditor(ChartDrawingController &controller, ChartDrawing drawing, FibonacciCandles candles,
                            QString userTimeZone);

    const ChartDrawing &drawing() const { return m_drawing; }
    const ChartDrawing &working() const { return m_working; }
    FibonacciSettings settings() const { return *m_working.fib(); }
    const QTimeZone &zone() const { return m_zone; }
    const QString &userTimeZone() const { return m_userTimeZone; }
    const FibonacciCandles &candles() const { return m_candles; }
    const QSet<int> &invalidLevels() const { return m_invalidLevels; }
    int levelKeyGeneration() const { return m_levelKeyGeneration; }
    bool saveAsDefault() const { return m_saveAsDefault; }
    void setSaveAsDefault(bool on) { m_saveAsDefault = on; }
    // Whether the chart still shows the drawings the dialog opened on.
    bool chartUnchanged() const;

    void apply(ChartDrawing next);
    void changeSettings(const FibonacciSettingsChanges &changes);
    // The drawing's colour; one colour for all levels from then on.
    void setDrawingColor(qint64 color);
    void setLocked(bool locked);

    void setLevelEnabled(int index, bool enabled);
    // Takes a ratio of -10..10; anything else marks the row and keeps the last accepted ratio.
    bool setLevelRatioText(int index, const QString &text);
    // That level's colour; the levels stop sharing one colour.
    void setLevelColor(int index, qint64 color);
    void removeLevel(int index);
    void addLevel();

    // The typed prices and dates of both anchors; false (and nothing changes) unless both read
    // and make a valid Fibonacci drawing.
    bool applyAnchorTexts(const QString price0, const QString date0, const QString price1, const QString date1);
    QString anchorPriceText(int n) const;
    QString anchorDateText(int n) const;
    bool canSnap(bool highs) const;
    // Anchor n to the candle nearest the typed (or else the anchor's own) time; the older candle
    // on a tie.
    bool snapAnchorToCandle(int n, bool highs, const QString &dateText);
    void swapAnchors();
    void reset();

    void setAllGroups(bool on);
    void setGroup(QChar letter, bool on);

    static std::optional<double> readRatio(const QString &text);
    static std::optional<double> readPrice(const QString &text);

    enum class SaveResult { Invalid, ChartChanged, Saved };
    // Checks, then hands the working drawing to the controller and, when asked, writes the
    // defaults; ChartChanged when the chart switched or reloaded meanwhile (nothing stored).
    QCoro::Task<SaveResult> save(QString price0, QString date0, QString price1, QString date1);
    void clearPreview();

private:
    QPointer<ChartDrawingController> m_controller;
    ChartDrawing m_drawing;
    ChartDrawing m_working;
    FibonacciCandles m_candles;
    QString m_userTimeZone;
    QTimeZone m_zone;
    QString m_storageKey;
    quint64 m_loadGeneration = 0;
    QSet<int> m_invalidLevels;
    int m_levelKeyGeneration = 0;
    bool m_saveAsDefault = false;
};

} // namespace vantorel
