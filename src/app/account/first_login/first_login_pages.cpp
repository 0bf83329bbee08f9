/*
 * Works out which page shows which tip by taking the agreement page, if any, off the front.
 */
#include "account/first_login/first_login_pages.h"

namespace vantorel {
namespace {
constexpr int kTipCount = 3;
} // namespace

int firstLoginPageCount(bool requiresAgreement)
{
    return kTipCount + (requiresAgreement ? 1 : 0);
}

std::optional<int> firstLoginTipIndex(int page, bool requiresAgreement)
{
    // With the agreement, page 0 gives -1 and page 3 gives tip 2.
    const int tip = requiresAgreement ? page - 1 : page;
    if (tip < 0 || tip >= kTipCount)
        return std::nullopt;
    return tip;
}

} // namespace vantorel
