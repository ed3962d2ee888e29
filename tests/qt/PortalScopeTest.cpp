#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "app/BuildConfig.h"
#include "platform/qt/page/PortalScope.h"

namespace qz {
namespace {

struct ScopeCase {
    const char* address;
    bool inside;
};

// One portal host with a port, one bare (the scheme's own port), one trusted besides, one IDN.
const QStringList kHosts { QStringLiteral("127.0.0.1:8301"), QStringLiteral("portal.example.com"),
    QStringLiteral("login.example.net:8443"), QStringLiteral("xn--bcher-kva.example") };
const PortalScope kScope(kHosts, QStringLiteral("http"));
const PortalScope kHttpsScope(kHosts, QStringLiteral("https"));

class PortalScopeDecision : public testing::TestWithParam<ScopeCase> {};

TEST_P(PortalScopeDecision, KeepsExactlyTheConfiguredHostsAndPorts) {
    EXPECT_EQ(kScope.contains(QUrl(QString::fromUtf8(GetParam().address))), GetParam().inside)
        << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Addresses, PortalScopeDecision,
    testing::Values(
        // Host and port as configured, over both schemes.
        ScopeCase { "http://127.0.0.1:8301/api/qz/?from=qz", true },
        ScopeCase { "https://127.0.0.1:8301/", true }, ScopeCase { "http://127.0.0.1/", false },
        ScopeCase { "http://127.0.0.1:8302/", false }, ScopeCase { "http://127.0.0.2:8301/", false },
        ScopeCase { "http://localhost:8301/", false },
        // A bare host: the scheme's own port only.
        ScopeCase { "http://portal.example.com/member/", true },
        ScopeCase { "http://portal.example.com:80/", true },
        ScopeCase { "https://portal.example.com/", true },
        ScopeCase { "https://portal.example.com:443/", true },
        ScopeCase { "http://portal.example.com:8080/", false },
        ScopeCase { "https://portal.example.com:80/", false },
        ScopeCase { "http://portal.example.com:443/", false },
        // Neighbours of a name are other names.
        ScopeCase { "http://www.portal.example.com/", false },
        ScopeCase { "http://portal.example.com.evil/", false }, ScopeCase { "http://example.com/", false },
        ScopeCase { "http://portal.example.co/", false },
        // The trusted extra host, with its port.
        ScopeCase { "https://login.example.net:8443/sso", true },
        ScopeCase { "https://login.example.net/", false },
        // Letter case of scheme and host does not matter.
        ScopeCase { "HTTP://PORTAL.Example.COM/", true }, ScopeCase { "hTTps://127.0.0.1:8301/", true },
        // International names compare in their ASCII form.
        ScopeCase { "http://bücher.example/", true }, ScopeCase { "http://BÜCHER.example/", true },
        ScopeCase { "http://xn--bcher-kva.example/", true }, ScopeCase { "http://bucher.example/", false },
        // Userinfo and delimiter tricks that make an outside address read like a portal one.
        ScopeCase { "http://portal.example.com@evil.example/", false },
        ScopeCase { "http://127.0.0.1:8301@evil.example/", false },
        ScopeCase { "http://evil.example@portal.example.com/", false },
        ScopeCase { "http://evil.example\\@127.0.0.1:8301/", false },
        ScopeCase { "http://evil.example/portal.example.com", false },
        ScopeCase { "http://evil.example/?http://127.0.0.1:8301/", false },
        ScopeCase { "http://evil.example#@127.0.0.1:8301/", false },
        // Only the web's own schemes.
        ScopeCase { "ftp://portal.example.com/", false }, ScopeCase { "ws://127.0.0.1:8301/", false },
        ScopeCase { "file:///etc/passwd", false }, ScopeCase { "file://127.0.0.1:8301/", false },
        ScopeCase { "mailto:help@portal.example.com", false }, ScopeCase { "about:blank", false },
        ScopeCase { "javascript:location='http://127.0.0.1:8301/'", false },
        ScopeCase { "data:text/html,portal.example.com", false }, ScopeCase { "", false },
        ScopeCase { "http:///", false }, ScopeCase { "127.0.0.1:8301", false }));

TEST(PortalScope, HttpsPortalIsTrustedOverHttpsAlone) {
    for (const char* address : { "https://127.0.0.1:8301/api/qz/", "https://portal.example.com/",
             "https://login.example.net:8443/sso", "HTTPS://bücher.example/" })
        EXPECT_TRUE(kHttpsScope.contains(QUrl(QString::fromUtf8(address)))) << address;
    for (const char* address :
        { "http://127.0.0.1:8301/api/qz/", "http://portal.example.com/", "http://portal.example.com:443/",
            "https://portal.example.com:80/", "http://login.example.net:8443/", "HTTP://bücher.example/",
            "ws://127.0.0.1:8301/", "wss://127.0.0.1:8301/" })
        EXPECT_FALSE(kHttpsScope.contains(QUrl(QString::fromUtf8(address)))) << address;
}

TEST(PortalScope, BuiltScopeHoldsThePortalHosts) {
    const QString scheme = QString::fromUtf16(build::PortalScheme);
    for (const char16_t* host : { build::ServiceHost, build::SearchHost, build::SiteHost, build::HomeHost }) {
        const QString address = QStringLiteral("://") + QString::fromUtf16(host) + u'/';
        EXPECT_TRUE(PortalScope::built().contains(QUrl(QStringLiteral("https") + address)));
        // An http build keeps its http addresses; an https build hands them to the user's browser.
        EXPECT_EQ(PortalScope::built().contains(QUrl(QStringLiteral("http") + address)), scheme == u"http");
    }
    EXPECT_FALSE(PortalScope::built().contains(QUrl(scheme + QStringLiteral("://outside.invalid/"))));
}

} // namespace
} // namespace qz
