#pragma once

#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

#include "scanner_intelligence_fixture.h"

namespace vantorel::test {

// A Scanner Intelligence state over fresh stores, not started, with a window for a view of it.
struct ViewStateFixture
{
    MemoryStores stores;
    std::unique_ptr<ScannerIntelligenceState> state =
        std::make_unique<ScannerIntelligenceState>(stores.inputs(), stores.host());
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // The answer's member as JSON text, with the coin filter and the panel's coin.
    void answer(const QString &member, const QByteArray &rows, const QString &filter = QStringLiteral("ALL"),
                const std::optional<QString> &symbol = std::nullopt)
    {
        const QJsonArray list = QJsonDocument::fromJson(rows).array();
        state->update([&](ScannerIntelligenceFields &fields) {
            QJsonObject data{{QStringLiteral("symbol"), QStringLiteral("ALL")}};
            data.insert(member, list);
            fields.data = data;
            fields.loading = false;
            fields.rotationSymbolFilter = filter;
            fields.symbol = symbol;
        });
    }
    template<typename View>
    View &show(View *view, QSize size = {1000, 700})
    {
        view->setParent(window.get());
        window->resize(size);
        view->resize(size);
        window->show();
        std::ignore = QTest::qWaitForWindowExposed(window.get());
        return *view;
    }
};

} // namespace vantorel::test
