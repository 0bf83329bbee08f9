#pragma once

#include <memory>

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/observable.h"
#include "panels/scanner/intelligence/scanner_intelligence_panel.h"
#include "scanner_intelligence_fixture.h"

namespace vantorel::test {

// A Scanner Intelligence panel on a page of its own, as the workspace card or the full-screen
// host gives it, over fresh stores; what it reports to its host is recorded.
struct IntelligencePanelFixture
{
    MemoryStores stores;
    std::unique_ptr<RootView> root = std::make_unique<RootView>();
    QPointer<ScannerIntelligencePanel> panel;
    Observable<QString> guideFocus;
    QList<bool> refreshing;
    int fullScreenOpened = 0;

    PanelHostInputs host(bool fullScreen)
    {
        PanelHostInputs inputs = stores.host();
        inputs.section = QStringLiteral("scanner_intelligence");
        inputs.fullScreen = fullScreen;
        if (!fullScreen) {
            inputs.onRefreshingChanged = [this](bool value) { refreshing.append(value); };
            inputs.onOpenFullScreen = [this](PanelStartState) { ++fullScreenOpened; };
            inputs.guideFocus = &guideFocus;
        }
        return inputs;
    }

    // Shows the panel in a window of the given size and waits until its start has settled.
    ScannerIntelligencePanel &open(QSize size = {1000, 800}, bool fullScreen = false)
    {
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(12, 12, 12, 12);
        panel = new ScannerIntelligencePanel(stores.inputs(), host(fullScreen), page);
        panel->setObjectName(QStringLiteral("scanner-intelligence-0"));
        column->addWidget(panel);
        root->resize(size);
        root->navigator()->replaceAll(page);
        root->show();
        std::ignore = QTest::qWaitFor([this] { return settled(); }, 5000);
        return *panel;
    }
    bool settled() const
    {
        return panel && panel->state().fields().preferencesLoaded && !panel->state().fields().loading;
    }
    ScannerIntelligenceState &state() const { return panel->state(); }
};

} // namespace vantorel::test
