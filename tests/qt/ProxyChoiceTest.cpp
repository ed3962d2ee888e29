// Which proxy the engine is handed, from the engine's flags, the desktop's settings and the environment.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <gtest/gtest.h>

#include "platform/qt/host/ProxyChoice.h"
#include "platform/qt/window/ConnectionSection.h"

namespace qz {
namespace {

using Source = ProxyInUse::Source;

const GnomeProxy kManual { "manual", "", { "proxy.corp", 3128 }, { "secure.corp", 3129 },
    { "socks.corp", 1080 }, { "localhost", "127.0.0.0/8", "::1" } };
const GnomeProxy kSocksOnly { "manual", "", {}, {}, { "socks.corp", 1080 }, {} };
const GnomeProxy kNone { "none", "", { "proxy.corp", 3128 }, {}, {}, {} };
const GnomeProxy kScript { "auto", "http://wpad.corp/proxy.pac", {}, {}, {}, {} };
const GnomeProxy kDiscover { "auto", "", {}, {}, {}, {} };
const GnomeProxy kLocalScript { "auto", "file:///etc/proxy.pac", {}, {}, {}, {} };
const GnomeProxy kMissingScript { "auto", "file:///nowhere.pac", {}, {}, {}, {} };

struct ProxyCase {
    const char* name;
    std::map<std::string, std::string> variables;
    std::optional<GnomeProxy> gnome;
    Source source;
    std::string proxy;
    std::string setting;
    std::vector<std::string> flags;
    bool asksGnome;
};

const std::string kManualRules
    = "--proxy-server=http=proxy.corp:3128;https=secure.corp:3129;socks=socks5://socks.corp:1080";

class ProxyChoiceOf : public testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyChoiceOf, FollowsTheFirstSourceThatSetsAProxy) {
    const ProxyCase& given = GetParam();
    int gnomeQuestions = 0;
    const ProxyChoice::Machine machine {
        [&given](std::string_view name) -> std::optional<std::string> {
            const auto found = given.variables.find(std::string(name));
            return found == given.variables.end() ? std::nullopt : std::optional(found->second);
        },
        [&given, &gnomeQuestions] {
            ++gnomeQuestions;
            return given.gnome;
        },
        [](const std::string& path) -> std::optional<std::string> {
            return path == "/etc/proxy.pac" ? std::optional<std::string>("abcd") : std::nullopt;
        },
    };
    const ProxyChoice::Choice choice = ProxyChoice::choose(machine);
    EXPECT_EQ(static_cast<int>(choice.inUse.source), static_cast<int>(given.source));
    EXPECT_EQ(choice.inUse.proxy, given.proxy);
    EXPECT_EQ(choice.inUse.setting, given.setting);
    EXPECT_EQ(choice.flags, given.flags);
    EXPECT_EQ(gnomeQuestions > 0, given.asksGnome);
    EXPECT_EQ(choice.problem.empty(), given.name != std::string("unreadableLocalScript")) << choice.problem;
}

INSTANTIATE_TEST_SUITE_P(Sources, ProxyChoiceOf,
    testing::Values(ProxyCase { "nothingAnywhere", {}, std::nullopt, Source::Direct, "", "", {}, true },
        ProxyCase { "environmentOnXfceIsTheEngines",
            { { "XDG_CURRENT_DESKTOP", "XFCE" }, { "http_proxy", "http://me:secret@proxy.corp:3128/" } },
            kManual, Source::Environment, "proxy.corp:3128", "http_proxy", {}, false },
        ProxyCase { "gnomeManual", { { "XDG_CURRENT_DESKTOP", "ubuntu:GNOME" }, { "http_proxy", "other:1" } },
            kManual, Source::Desktop, "proxy.corp:3128", "GNOME",
            { kManualRules, "--proxy-bypass-list=localhost;127.0.0.0/8;::1" }, true },
        ProxyCase { "ukuiSocksAlone", { { "XDG_CURRENT_DESKTOP", "UKUI" } }, kSocksOnly, Source::Desktop,
            "socks.corp:1080", "GNOME", { "--proxy-server=socks5://socks.corp:1080" }, true },
        ProxyCase { "gnomeNoneLeavesTheEnvironment",
            { { "XDG_CURRENT_DESKTOP", "GNOME" }, { "HTTPS_PROXY", "s.corp:8080" } }, kNone,
            Source::Environment, "s.corp:8080", "HTTPS_PROXY", {}, true },
        ProxyCase { "script", { { "XDG_CURRENT_DESKTOP", "X-Cinnamon" } }, kScript, Source::Script,
            "http://wpad.corp/proxy.pac", "GNOME", { "--proxy-pac-url=http://wpad.corp/proxy.pac" }, true },
        ProxyCase { "discovery", { { "XDG_CURRENT_DESKTOP", "Deepin" } }, kDiscover, Source::Script, "",
            "GNOME", { "--proxy-auto-detect" }, true },
        ProxyCase { "localScriptGoesAsItsText", { { "XDG_CURRENT_DESKTOP", "GNOME" } }, kLocalScript,
            Source::Script, "file:///etc/proxy.pac", "GNOME",
            { "--proxy-pac-url=data:application/x-ns-proxy-autoconfig;base64,YWJjZA==" }, true },
        ProxyCase { "unreadableLocalScript", { { "XDG_CURRENT_DESKTOP", "GNOME" } }, kMissingScript,
            Source::Direct, "", "", {}, true },
        ProxyCase { "kdeIsReadByTheEngine", { { "XDG_CURRENT_DESKTOP", "KDE" } }, kManual, Source::Desktop,
            "", "KDE", {}, false },
        ProxyCase { "theUsersOwnSwitchWins",
            { { "XDG_CURRENT_DESKTOP", "GNOME" },
                { "QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --proxy-server=mine:1" } },
            kManual, Source::Environment, "--proxy-server=mine:1", "QTWEBENGINE_CHROMIUM_FLAGS", {}, false }),
    [](const testing::TestParamInfo<ProxyCase>& param) { return param.param.name; });

TEST(ProxyPanel, TheSessionsDesktopFirstThenWhateverIsInstalled) {
    const auto installed = [](QStringList programs) {
        return [programs](const QString& name) {
            return programs.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
    };
    const auto both
        = installed({ QStringLiteral("gnome-control-center"), QStringLiteral("ukui-control-center") });
    EXPECT_EQ(desktopProxyPanel(QStringLiteral("UKUI"), both)->arguments, QStringList({ "-m", "Proxy" }));
    EXPECT_EQ(desktopProxyPanel(QStringLiteral("ubuntu:GNOME"), both)->program,
        QStringLiteral("/usr/bin/gnome-control-center"));
    EXPECT_EQ(desktopProxyPanel(QStringLiteral("XFCE"), installed({})), std::nullopt);
}

} // namespace
} // namespace qz
