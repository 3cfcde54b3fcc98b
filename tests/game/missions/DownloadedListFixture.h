#pragma once
// An engine, a loopback HTTP server and a captured URL opener for the downloaded-list widgets.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Application.h"
#include "engine/net/WebService.h"
#include "tests/engine/net/TestHttpServer.h"

class DownloadedListFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;
  static constexpr const char* kSelf = "com.skyway.self";

  DownloadedListFixture() {
    ::unsetenv("SKYWAY_APP_ID");
    engine::Application::setIdentifier(kSelf);
    engine::Application::setOpenURLHook([this](const std::string& url) { opened.push_back(url); });
    engine.service<engine::WebService>().options().lowSpeedSeconds = 2;
  }

  // Frames until no download is left: each round lets the workers finish, then delivers.
  void settle() {
    engine.step(kFrame);
    auto& web = engine.service<engine::WebService>();
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(web.waitForWorkers(std::chrono::seconds(15)));
      engine.step(kFrame);
      engine.step(kFrame);
    }
  }

  engine::Engine engine;
  testing_http::TestHttpServer server;
  std::vector<std::string> opened;
};
