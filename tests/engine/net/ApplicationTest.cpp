/*
 * Tests which addresses Application passes to its opener and how the application identifier is
 * chosen. A hook collects opened addresses in a vector, so no browser is started. The environment
 * variable takes precedence over the stored identifier, and the default applies when neither is
 * set. Identifier and hook live with the running engine, which the nested-engine test shows by
 * creating and destroying engines in order.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Application.h"

using engine::Application;

namespace {

class OpenURL : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed after the engine member is constructed, because the hook belongs to the engine
    // running at that moment.
    Application::setOpenURLHook([this](const std::string& url) { opened.push_back(url); });
  }
  engine::Engine engine;
  std::vector<std::string> opened;
};

TEST_F(OpenURL, WebAddressesAreHandedOn) {
  // The upper-case entry shows that the scheme is matched without regard to case, while the
  // address itself is passed on unchanged.
  for (const char* url : {"http://example.com/a?b=c", "https://play.example.com/store/apps",
                          "HTTPS://EXAMPLE.COM/"}) {
    EXPECT_TRUE(Application::openURL(url)) << url;
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/a?b=c",
                                              "https://play.example.com/store/apps",
                                              "HTTPS://EXAMPLE.COM/"}));
}

TEST_F(OpenURL, OtherSchemesAndOddTextAreRefused) {
  // Has to exist before the calls below, so that their warnings are counted.
  engine::LogCapture log;
  const char* refused[] = {"file:///etc/passwd",
                           "ftp://example.com/",
                           "javascript:alert(1)",
                           "mailto:someone@example.com",
                           "",
                           "example.com",
                           "http://example.com/a b",
                           "https://example.com/\n--help",
                           "httpx://example.com",
                           " http://example.com"};
  for (const char* url : refused) EXPECT_FALSE(Application::openURL(url)) << url;
  EXPECT_TRUE(opened.empty());
  // One warning per refusal, ten in all; a silent refusal or a doubled message would both fail.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), static_cast<int>(std::size(refused)));
}

TEST(ApplicationIdentifier, SettingAndEnvironment) {
  engine::Engine e;
  ::unsetenv("SKYWAY_APP_ID");
  // The variable is cleared first because a value inherited from the shell would win over the
  // default.
  EXPECT_EQ(Application::identifier(), Application::defaultIdentifier);
  Application::setIdentifier("com.example.test");
  EXPECT_EQ(Application::identifier(), "com.example.test");
  ::setenv("SKYWAY_APP_ID", "com.example.fromenv", 1);
  // The variable is set after the identifier was stored and read, so it is consulted at call time.
  EXPECT_EQ(Application::identifier(), "com.example.fromenv");
  ::unsetenv("SKYWAY_APP_ID");
  Application::setIdentifier("");
  EXPECT_EQ(Application::identifier(), Application::defaultIdentifier);
}

TEST(ApplicationPerEngine, IdentifierAndOpenerBelongToTheEngineThatSetThem) {
  ::unsetenv("SKYWAY_APP_ID");
  // Declared outside the engines' scope because both hooks hold a reference to it.
  std::vector<std::string> opened;
  {
    engine::Engine first;
    Application::setIdentifier("com.example.first");
    Application::setOpenURLHook([&](const std::string& url) { opened.push_back(url); });
    {
      engine::Engine second;  // running while it lives
      EXPECT_EQ(Application::identifier(), Application::defaultIdentifier);
      Application::setIdentifier("com.example.second");
      // The "2:" prefix records which engine's hook received the address.
      Application::setOpenURLHook([&](const std::string& url) { opened.push_back("2:" + url); });
      EXPECT_TRUE(Application::openURL("https://example.com/two"));
    }
    // Destroying the inner engine makes the outer one current again, with its own identifier and
    // hook intact.
    EXPECT_EQ(Application::identifier(), "com.example.first");
    EXPECT_TRUE(Application::openURL("https://example.com/one"));
  }
  EXPECT_EQ(opened,
            (std::vector<std::string>{"2:https://example.com/two", "https://example.com/one"}));
  engine::Engine later;
  EXPECT_EQ(Application::identifier(), Application::defaultIdentifier);
}

}  // namespace
