/*
 * Runs a small HTTP server on the loopback address for tests and generates sample pictures. One
 * thread accepts connections and starts another thread for each, which reads a request, records
 * its target, looks up the prepared response and sends it. The mutex guards the routes, the
 * request log and the connection list. Stopping sets an atomic flag, signals waiting connections
 * and joins the threads before the listening socket is closed.
 */
#include "tests/engine/net/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include <stb_image_write.h>

namespace testing_http {

Response Response::text(std::string body, std::string type) {
  Response r;
  r.body = std::move(body);
  r.headers.push_back({"Content-Type", std::move(type)});
  return r;
}

Response Response::redirect(std::string location) {
  Response r;
  r.status = 302;
  r.reason = "Found";
  r.headers.push_back({"Location", std::move(location)});
  return r;
}

// The reason serves as both status text and body, so a client has something to read on errors too.
Response Response::error(int code, std::string reason) {
  Response r;
  r.status = code;
  r.reason = reason;
  r.body = reason;
  return r;
}

TestHttpServer::TestHttpServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket");
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so parallel test runs do not collide; getsockname
  // below reads back the choice.
  addr.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0)
    throw std::runtime_error("bind/listen");
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, because the loop uses the listening socket at once.
  acceptThread_ = std::thread(&TestHttpServer::acceptLoop, this);
}

TestHttpServer::~TestHttpServer() {
  stop();
}

// Safe to repeat: the exchange lets just the first call through, so the destructor may follow an
// explicit stop. The accept thread is joined first, after which no new connection can be added.
void TestHttpServer::stop() {
  if (stopping_.exchange(true)) return;
  stopSignal_.notify_all();
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The list is moved out under the lock and joined without it, since connection threads need
    // the same mutex to finish.
    threads = std::move(connections_);
  }
  for (auto& t : threads) t.join();
  ::close(listenFd_);
}

std::string TestHttpServer::url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

// Registering a target again replaces its response for later requests. The target is matched
// exactly, including any query text.
void TestHttpServer::route(const std::string& target, Response response) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[target] = std::move(response);
}

// Returns a copy, so the caller can inspect it while connections go on adding entries.
std::vector<std::string> TestHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void TestHttpServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // Waits at most 20 ms at a time, so the loop soon notices the stop flag even when nobody
    // connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back(&TestHttpServer::serve, this, fd);
  }
}

namespace {
void sendAll(int fd, const std::string& data) {
  size_t sent = 0;
  // send may take only part of the data, so the loop continues from the count already sent.
  // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end the
  // test process.
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}
}  // namespace

void TestHttpServer::serve(int fd) {
  std::string request;
  char buffer[4096];
  // Reads until the blank line that ends the headers. It gives up at 64 KB, after two seconds of
  // silence, or when the peer closes.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) break;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  // "GET /target HTTP/1.1"
  std::string target;
  size_t a = request.find(' ');
  // If the first space is missing, npos is carried over and the target stays empty.
  size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
  if (b != std::string::npos) target = request.substr(a + 1, b - a - 1);

  Response response = Response::error(404, "Not Found");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(target);
    // The response is copied, so the lock can be released before the slow sending starts.
    if (auto it = routes_.find(target); it != routes_.end()) response = it->second;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const auto& [k, v] : response.headers) head += k + ": " + v + "\r\n";
  // Both modes announce a million bytes that they do not intend to deliver at once, which keeps
  // the client waiting for more.
  if (response.stall || response.trickle > 0) {
    head += "Content-Length: 1000000\r\n";
  } else if (response.announceLength) {
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  if (response.stall) {
    sendAll(fd, head + "x");
    std::unique_lock<std::mutex> lock(mutex_);
    // Holds the connection open after one body byte until the server stops or 20 seconds pass.
    stopSignal_.wait_for(lock, std::chrono::seconds(20), [this] { return stopping_.load(); });
  } else if (response.trickle > 0) {
    sendAll(fd, head);
    std::unique_lock<std::mutex> lock(mutex_);
    // Enough to pass any low-speed limit, too little to ever finish.
    while (
        !stopSignal_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_.load(); })) {
      // Released while sending, so that other connections and stop() are not held up by a slow
      // client.
      lock.unlock();
      const ssize_t n = ::send(fd, std::string(static_cast<size_t>(response.trickle), 't').data(),
                               static_cast<size_t>(response.trickle), MSG_NOSIGNAL);
      lock.lock();
      // A failed send means the client has gone, which ends the trickle before the server stops.
      if (n <= 0) break;
    }
  } else {
    sendAll(fd, head + response.body);
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

namespace {
std::vector<unsigned char> testPixels(int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      // Red rises by 40 per column and green by 40 per row, both wrapping at 256: column 7 gives
      // 280, stored as 24.
      p[0] = static_cast<unsigned char>(x * 40);
      p[1] = static_cast<unsigned char>(y * 40);
      p[2] = 200;
      p[3] = 255;
    }
  return pixels;
}

// Called by the image writer, possibly several times per picture, so it appends to the string
// instead of replacing it.
void appendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}
}  // namespace

std::string makeTestJpeg(int width, int height) {
  std::vector<unsigned char> pixels = testPixels(width, height);
  std::string out;
  stbi_write_jpg_to_func(appendTo, &out, width, height, 4, pixels.data(), 90);
  return out;
}

std::string makeTestPng(int width, int height) {
  std::vector<unsigned char> pixels = testPixels(width, height);
  std::string out;
  // The row stride is given in bytes: four per pixel, with no padding.
  stbi_write_png_to_func(appendTo, &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

}  // namespace testing_http
