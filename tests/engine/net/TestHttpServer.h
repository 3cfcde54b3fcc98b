#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and a random port, for tests that need real requests.
// Each route answers with a fixed response; a stalling route sends its headers and then goes
// quiet until the server stops.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_http {

struct Response {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool announceLength = true;  // false: the body ends when the connection closes
  bool stall = false;          // send headers and a byte, then nothing
  int trickle = 0;             // send headers, then this many bytes a second, never finishing

  static Response text(std::string body, std::string type = "text/plain");
  static Response redirect(std::string location);
  static Response error(int code, std::string reason);
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& target) const;  // "http://127.0.0.1:<port>" + target

  // Target is the path with its query, e.g. "/s/abc?dl=1". Unknown targets answer 404.
  void route(const std::string& target, Response response);
  // Request targets seen so far, in arrival order.
  std::vector<std::string> requests() const;

  void stop();

 private:
  void acceptLoop();
  void serve(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::condition_variable stopSignal_;
  std::map<std::string, Response> routes_;
  std::vector<std::string> requests_;
  std::vector<std::thread> connections_;
};

// A PNG of the given size whose pixel (x, y) is (x * 40, y * 40, 200, 255).
std::string makeTestPng(int width, int height);
// The same picture as a JPEG.
std::string makeTestJpeg(int width, int height);

}  // namespace testing_http
