#pragma once

#include <QString>

namespace vantorel::standin {

// The stand-in's identity providers: neutral demo names, no real company's.
struct OidcProvider
{
    const char16_t *code;
    const char16_t *displayName;
};

inline constexpr OidcProvider kOidcProviders[] = {
    {u"demo_id", u"Demo ID"},
    {u"demo_sso", u"Demo SSO"},
};

inline const OidcProvider *findOidcProvider(const QString &code)
{
    for (const OidcProvider &provider : kOidcProviders) {
        if (code == QStringView(provider.code))
            return &provider;
    }
    return nullptr;
}

// Where the identity page sends the browser back to: the client's own URL scheme.
inline const QString kOidcRedirectUri = QStringLiteral("vantorel://oidc/callback");

} // namespace vantorel::standin
