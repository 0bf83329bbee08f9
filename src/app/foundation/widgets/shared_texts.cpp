#include "foundation/widgets/shared_texts.h"

#include "foundation/settings/app_language.h"

namespace vantorel {
namespace {

SharedTexts &installed()
{
    static SharedTexts texts;
    return texts;
}

// Only reached when nothing was installed, which the program never does; a test of a lone widget may.
QString fallbackFailure()
{
    return pickText(u"Something went wrong. Please try again.", u"Sesuatu tidak kena. Sila cuba lagi.",
                    u"出现问题，请重试。", u"發生問題，請重試。");
}

} // namespace

void setSharedTexts(SharedTexts texts)
{
    installed() = std::move(texts);
}

QString sharedFailureText(const std::exception &error)
{
    if (installed().failure)
        return installed().failure(error);
    return fallbackFailure();
}

QString sharedRegionChangeText(RegionChangeOutcome outcome)
{
    if (installed().regionChange)
        return installed().regionChange(outcome);
    return outcome == RegionChangeOutcome::Changed ? QString() : fallbackFailure();
}

QString sharedBackText()
{
    return pickText(u"Back", u"Kembali", u"返回", u"返回");
}

} // namespace vantorel
