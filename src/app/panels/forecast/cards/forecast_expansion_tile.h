#pragma once

#include <functional>

#include <QWidget>

#include "panels/forecast/cards/forecast_expansion_state.h"

class QPropertyAnimation;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

// A collapsible tile: a header button (keyed by the tile's key) with a title and an optional
// subtitle, and content made by the factory when the tile first opens. Its open state lives in
// the page store under the storage key, read through expansionStateGuard; opening and closing
// animate the content's height only.
class ForecastExpansionTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastExpansionTile)
public:
    using Factory = std::function<void(QVBoxLayout &content, QWidget *parent)>;
    ForecastExpansionTile(const QString &key, const QString &title, const QString &subtitle, QString storageKey,
                          ForecastPageStore *store, Factory factory, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open, bool animated = true);
    QToolButton *header() const { return m_header; }
    // None until the tile first opens.
    QWidget *content() const { return m_content; }

private:
    void ensureContent();

    QString m_storageKey;
    ForecastPageStore *m_store;
    Factory m_factory;
    QToolButton *m_header = nullptr;
    QWidget *m_content = nullptr;
    QPropertyAnimation *m_animation = nullptr;
    bool m_open = false;
};

} // namespace vantorel
