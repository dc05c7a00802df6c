// A web view loads only http and https pages; anything else is refused with one clear line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/native/DesktopWebViewService.h"
#include "runtime/native/FakeWebViewService.h"

namespace {

struct AddressCase {
    const char* name;
    std::string url;
    bool loads;
    std::string logged;  // the error line when refused
};

class WebViewAddress : public ::testing::TestWithParam<AddressCase> {
protected:
    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    void TearDown() override { rt::setLogSink({}); }
    rt::EventLoop loop;
    std::vector<std::string> logs;
};

TEST_P(WebViewAddress, OnlyWebPagesLoad) {
    const AddressCase& c = GetParam();
    rt::FakeWebViewService fakes(loop);
    rt::DesktopWebViewService desktop(loop);
    for (rt::WebViewService* service :
         {static_cast<rt::WebViewService*>(&fakes), static_cast<rt::WebViewService*>(&desktop)}) {
        logs.clear();
        auto view = service->create({0, 0, 10, 10});
        int events = 0;
        view->complete.connect([&] { ++events; });
        view->error.connect([&](const std::string&) { ++events; });
        EXPECT_EQ(view->loadUrl(c.url), c.loads);
        loop.deliver();
        if (c.loads) {
            EXPECT_TRUE(logs.empty());
        } else {
            EXPECT_EQ(events, 0);
            EXPECT_EQ(logs, std::vector<std::string>{c.logged});
        }
    }
    EXPECT_EQ(fakes.views().front()->loads().size(), c.loads ? 1u : 0u);
}

const std::string kRefused = "[WebView] <ERROR> loadUrl() @ refused a \"";
const std::string kOnly = "\" address: only http and https pages load";

INSTANTIATE_TEST_SUITE_P(
    Rows, WebViewAddress,
    ::testing::Values(
        AddressCase{"Https", "https://api.test/app_cm/x.php?app_id=184", true, ""},
        AddressCase{"HttpUpperCase", "HTTP://api.test/x", true, ""},
        AddressCase{"Javascript", "javascript:alert(1)", false, kRefused + "javascript" + kOnly},
        AddressCase{"File", "file:///etc/passwd", false, kRefused + "file" + kOnly},
        AddressCase{"Empty", "", false, kRefused + kOnly},
        AddressCase{"ForgedLine", "data\n[Main] <ERROR> forged", false, kRefused + "data" + kOnly},
        AddressCase{"NoSlashes", "https:api.test", false, kRefused + "https" + kOnly}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
