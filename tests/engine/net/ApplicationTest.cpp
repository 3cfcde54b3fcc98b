#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/net/Application.h"

using engine::Application;

namespace {

class OpenURL : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::setOpenURLHook([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override { Application::setOpenURLHook({}); }
  std::vector<std::string> opened;
};

TEST_F(OpenURL, WebAddressesAreHandedOn) {
  for (const char* url : {"http://example.com/a?b=c", "https://play.example.com/store/apps",
                          "HTTPS://EXAMPLE.COM/"}) {
    EXPECT_TRUE(Application::openURL(url)) << url;
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/a?b=c",
                                              "https://play.example.com/store/apps",
                                              "HTTPS://EXAMPLE.COM/"}));
}

TEST_F(OpenURL, OtherSchemesAndOddTextAreRefused) {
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
  EXPECT_EQ(log.count(engine::LogLevel::Warning), static_cast<int>(std::size(refused)));
}

TEST(ApplicationIdentifier, SettingAndEnvironment) {
  ::unsetenv("SKYWAY_APP_ID");
  Application::setIdentifier("");
  EXPECT_EQ(Application::identifier(), Application::defaultIdentifier);
  Application::setIdentifier("com.example.test");
  EXPECT_EQ(Application::identifier(), "com.example.test");
  ::setenv("SKYWAY_APP_ID", "com.example.fromenv", 1);
  EXPECT_EQ(Application::identifier(), "com.example.fromenv");
  ::unsetenv("SKYWAY_APP_ID");
  Application::setIdentifier("");
}

}  // namespace
