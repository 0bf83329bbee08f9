#include "chart_screen_fixture.h"

#include "chart/my_chart_preferences.h"
#include "foundation/settings/preferences_store.h"

namespace vantorel::test {

bool ChartScreenFixture::start(const QString &user, SessionSignIn signIn)
{
    if (!standin.start())
        return false;
    app = std::make_unique<AuthFixture>(standin.backendUrl());
    app->signInAs(standin, user, std::move(signIn));
    return true;
}

bool ChartScreenFixture::savePreferences(const QString &user, const QSet<QString> &indicators,
                                         const QStringList &panelOrder, const QString &timeframe)
{
    MyChartPreferences preferences;
    preferences.symbol = QStringLiteral("BTC/USDT");
    preferences.timeframe = timeframe;
    preferences.enabledIndicators = indicators;
    preferences.panelOrder = panelOrder;
    return saveMyChartPreferences(PreferencesStore::shared(), chartPreferenceScope(user, false), preferences);
}

PanelHostInputs ChartScreenFixture::chartPanel(std::optional<double> cardHeight)
{
    PanelHostInputs inputs;
    inputs.section = QStringLiteral("price_candlestick");
    inputs.panelHeight = cardHeight;
    // Depends on whether a height was given, not on its value: a height of 0 still means a card.
    inputs.fullScreen = !cardHeight;
    return inputs;
}

std::function<void(MyChartScreenState::Inputs &)>
ChartScreenFixture::exchangesOnStandin(std::function<void(MyChartScreenState::Inputs &)> more)
{
    // The addresses are read when the function is called, so the fixture must still exist then.
    // `more` runs last and can replace them.
    return [this, more = std::move(more)](MyChartScreenState::Inputs &in) {
        in.exchange.futuresBase = standin.futuresRestUrl();
        in.exchange.spotBase = standin.spotRestUrl();
        if (more)
            more(in);
    };
}

} // namespace vantorel::test
