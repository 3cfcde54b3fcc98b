/*
 * Runs the web request client against a local HTTP server and checks what a caller gets back.
 * Worker threads do the transfers, but a result becomes visible only when the engine steps. The
 * tests therefore share one rhythm: register a route, start a request, wait for the workers, step
 * a frame, then look at the request. Options such as time and size limits are set on the service
 * before the requests they apply to are started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebService.h"
#include "tests/engine/net/TestHttpServer.h"

using engine::WebRequest;
using testing_http::Response;

namespace {

constexpr float kFrame = 0.02f;

class WebRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    server.route("/hello", Response::text("hello, skyway"));
    server.route("/pic.png", Response::text(testing_http::makeTestPng(3, 2), "image/png"));
    server.route("/not-a-picture", Response::text("<html>nope</html>", "text/html"));
    // Answers with headers and then goes quiet, so only a client-side limit can end a request to
    // it.
    Response slow;
    slow.stall = true;
    server.route("/slow", slow);
    server.route("/hop", Response::redirect("/hello"));
    // Points at itself, so following it can end only through a cap on the number of redirects.
    server.route("/loop", Response::redirect("/loop"));
    // Short limits keep the stalled case to about a second. Tests that need more patience raise
    // them again.
    web().options().lowSpeedSeconds = 1;
    web().options().connectTimeoutSeconds = 2;
  }

  engine::WebService& web() { return engine.service<engine::WebService>(); }

  // Lets the workers finish (real I/O), then delivers in one engine frame.
  void finish() {
    // The wait has to come before the step: a frame run while a transfer is still going would have
    // nothing to deliver. If the wait times out, the assertion returns from this helper without
    // stepping.
    ASSERT_TRUE(web().waitForWorkers(std::chrono::seconds(15)));
    engine.step(kFrame);
  }

  // Members are destroyed in reverse order, so the server goes down first and the engine with its
  // web service follows.
  engine::Engine engine;
  testing_http::TestHttpServer server;
};

TEST_F(WebRequests, TextArrivesOnlyInAFrame) {
  auto r = WebRequest::Get(server.url("/hello"));
  // Waits without stepping, which is why finish() is not used here: the state between the two is
  // what is being tested.
  ASSERT_TRUE(web().waitForWorkers(std::chrono::seconds(15)));
  // Finished on the worker, but not delivered until the engine's next frame.
  EXPECT_FALSE(r->isDone());
  engine.step(kFrame);
  ASSERT_TRUE(r->isDone());
  EXPECT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->text(), "hello, skyway");
  EXPECT_EQ(r->responseCode(), 200);
}

TEST_F(WebRequests, ImageIsDecodedToRgba) {
  auto r = WebRequest::GetTexture(server.url("/pic.png"));
  finish();
  ASSERT_TRUE(r->succeeded()) << r->error();
  auto tex = r->texture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->height(), 2);
  // Four bytes a pixel with no row padding: 3 * 2 * 4 = 24.
  ASSERT_EQ(tex->rgba().size(), 3u * 2u * 4u);
  // Pixel (2, 1): x * 40, y * 40, 200, 255.
  const uint8_t* p = &tex->rgba()[(1 * 3 + 2) * 4];
  // The index is (1 * 3 + 2) * 4 = 20, the last pixel. Red is 2 * 40 and green 1 * 40, so swapped
  // rows and columns or swapped channels would show up.
  EXPECT_EQ(p[0], 80);
  EXPECT_EQ(p[1], 40);
  EXPECT_EQ(p[2], 200);
  EXPECT_EQ(p[3], 255);
}

// One way for a request to fail. The name becomes part of the test's name, so it must be unique
// and free of spaces and punctuation; image chooses GetTexture over Get; errorStart is only the
// beginning of the message, as details may follow it.
struct FailureCase {
  const char* name;
  std::string target;
  bool image;
  std::string errorStart;
};

class WebRequestFailures : public WebRequests, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebRequestFailures, FinishWithAClearError) {
  const FailureCase& c = GetParam();
  auto r = c.image ? WebRequest::GetTexture(server.url(c.target))
                   : WebRequest::Get(server.url(c.target));
  finish();
  ASSERT_TRUE(r->isDone());
  EXPECT_FALSE(r->succeeded());
  // rfind with position 0 can match only at the very start, so this is a "starts with" check.
  EXPECT_EQ(r->error().rfind(c.errorStart, 0), 0u) << r->error();
  // A failed request exposes nothing it received, not even the HTML that arrived in full for the
  // picture case.
  EXPECT_TRUE(r->text().empty());
  EXPECT_EQ(r->texture(), nullptr);
}

// The two "nowhere" targets are never registered, so the server answers 404. The stalled case
// relies on the one-second low-speed limit from SetUp.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebRequestFailures,
    ::testing::Values(FailureCase{"missing", "/nowhere", false, "HTTP 404 Not Found"},
                      FailureCase{"missingPicture", "/nowhere.png", true, "HTTP 404 Not Found"},
                      FailureCase{"stalled", "/slow", false, "Timed out"},
                      FailureCase{"notAPicture", "/not-a-picture", true, "Cannot decode image"},
                      FailureCase{"redirectLoop", "/loop", false, "Too many redirects"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequests, RedirectWithinHttpIsFollowed) {
  auto r = WebRequest::Get(server.url("/hop"));
  finish();
  ASSERT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->text(), "hello, skyway");
}

TEST_F(WebRequests, RedirectToAnotherSchemeIsRefused) {
  for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
    // The first address is plain http and passes, so the refusal has to come from checking the
    // redirect's target as well.
    server.route("/away", Response::redirect(target));
    auto r = WebRequest::Get(server.url("/away"));
    finish();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error().rfind("Refused address", 0), 0u) << target << ": " << r->error();
    EXPECT_TRUE(r->text().empty());
  }
}

TEST_F(WebRequests, NonWebAddressIsRefusedWithoutConnecting) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "", "javascript:alert(1)"}) {
    auto r = WebRequest::Get(url);
    // A refusal is looked for after a frame, just like the result of a real transfer.
    finish();
    ASSERT_TRUE(r->isDone()) << url;
    EXPECT_EQ(r->error(), "Refused address: only http and https are allowed") << url;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebRequests, OversizedBodyIsCutOffAnnouncedOrNot) {
  web().options().maxBytes = 1000;
  Response announced = Response::text(std::string(5000, 'a'));
  Response unannounced = announced;
  // Without an announced length the client cannot know the size up front and has to notice the
  // excess while the bytes arrive.
  unannounced.announceLength = false;
  // Exactly at the limit: 1000 bytes are still accepted, so the cap is inclusive.
  Response exact = Response::text(std::string(1000, 'b'));
  server.route("/big", announced);
  server.route("/big-stream", unannounced);
  server.route("/exact", exact);
  auto a = WebRequest::Get(server.url("/big"));
  auto b = WebRequest::Get(server.url("/big-stream"));
  auto c = WebRequest::Get(server.url("/exact"));
  finish();
  EXPECT_EQ(a->error(), "Response larger than 1000 bytes");
  EXPECT_EQ(b->error(), "Response larger than 1000 bytes");
  EXPECT_TRUE(c->succeeded()) << c->error();
  EXPECT_EQ(c->text().size(), 1000u);
}

TEST_F(WebRequests, OversizedPictureIsRefusedBeforeDecoding) {
  // The limit counts pixels, not bytes: 3 * 2 = 6 is one too many.
  web().options().maxImagePixels = 5;  // the test picture has 6
  auto r = WebRequest::GetTexture(server.url("/pic.png"));
  finish();
  EXPECT_EQ(r->error(), "Cannot decode image: picture too large: 3×2 (at most 5 pixels)");
}

// Six servers trickling two bytes a second pass any low-speed limit and would hold every regular
// slot. A seventh request still gets through while they run, and each of the six ends at the
// total deadline.
TEST_F(WebRequests, TricklingServersHitTheDeadlineWhileASeventhRequestCompletes) {
  Response trickle;
  trickle.trickle = 2;
  server.route("/trickle", trickle);
  // Two bytes a second keep well above the low-speed limit even when a loaded machine delays
  // the server by a second or two; only the deadline may end them.
  web().options().lowSpeedSeconds = 3;
  // The deadline covers the whole request, however steadily bytes arrive. It lies above the
  // low-speed limit so that the two cannot be confused.
  web().options().totalTimeoutSeconds = 4;
  // Well below the four-second deadline, which leaves time for the seventh request to run while
  // the six are still going.
  web().options().slowAfterSeconds = 1;
  std::vector<std::shared_ptr<WebRequest>> slow;
  // Exactly as many requests as may run at once, so the next one finds no regular slot free.
  for (int i = 0; i < engine::WebService::maxConcurrent; ++i)
    slow.push_back(WebRequest::Get(server.url("/trickle")));
  auto seventh = WebRequest::Get(server.url("/hello"));

  const auto start = std::chrono::steady_clock::now();
  auto allDone = [&] {
    for (const auto& r : slow)
      if (!r->isDone()) return false;
    return seventh->isDone();
  };
  bool seventhBeforeTheSlowOnes = false;
  // Frames must keep running here, since requests are delivered only by a step. The 20-second cap
  // turns a hang into a failed assertion.
  while (!allDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.step(kFrame);
    // Judged once, in the first frame that shows the seventh as done. A slow request that ended in
    // that same frame or earlier makes the flag false.
    if (seventh->isDone() && !seventhBeforeTheSlowOnes) {
      seventhBeforeTheSlowOnes = true;
      for (const auto& r : slow) seventhBeforeTheSlowOnes &= !r->isDone();
    }
  }
  ASSERT_TRUE(allDone());
  EXPECT_TRUE(seventh->succeeded()) << seventh->error();
  EXPECT_EQ(seventh->text(), "hello, skyway");
  EXPECT_TRUE(seventhBeforeTheSlowOnes) << "the seventh waited for a trickling request to end";
  for (const auto& r : slow)
    EXPECT_EQ(r->error(), "Timed out: no complete answer within 4 s") << r->error();
  // Side by side the six end after about 4 s; one after another they would need 24 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

// Decoded pictures share one memory budget: past it a picture is refused with a warning, and
// the budget comes back when a picture is let go.
TEST_F(WebRequests, PicturesShareOneMemoryBudget) {
  // The limit is 34 bytes. One picture takes 24 and leaves 10, too little for a second.
  web().pictureBudget().setLimit(3 * 2 * 4 + 10);  // one 3×2 picture and a little
  auto first = WebRequest::GetTexture(server.url("/pic.png"));
  finish();
  ASSERT_TRUE(first->succeeded()) << first->error();
  EXPECT_EQ(web().pictureBudget().inUse(), 24u);

  // Capturing starts after the first picture, so the single warning counted below belongs to the
  // second.
  engine::LogCapture log;
  auto second = WebRequest::GetTexture(server.url("/pic.png"));
  finish();
  EXPECT_EQ(second->texture(), nullptr);
  EXPECT_EQ(second->error().rfind("Cannot decode image: over the picture budget: 3×2 needs", 0), 0u)
      << second->error();
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("refused"));

  // The texture outlives its request, and so does its share of the budget.
  auto texture = first->texture();
  // Only the request goes; the local texture pointer still holds the pixels, so the 24 bytes stay
  // counted.
  first.reset();
  EXPECT_EQ(web().pictureBudget().inUse(), 24u);
  // This was the last holder, as the second request never got a picture. Its 24 bytes return and
  // the third request fits.
  texture.reset();
  EXPECT_EQ(web().pictureBudget().inUse(), 0u);
  auto third = WebRequest::GetTexture(server.url("/pic.png"));
  finish();
  EXPECT_TRUE(third->succeeded()) << third->error();
}

TEST_F(WebRequests, ClosedPortReportsConnectionFailure) {
  // The address is built while the server is up; afterwards nothing listens on that port.
  const std::string url = server.url("/hello");
  server.stop();
  auto r = WebRequest::Get(url);
  finish();
  EXPECT_EQ(r->error().rfind("Cannot connect to destination host", 0), 0u) << r->error();
}

TEST_F(WebRequests, RequestsBeyondTheConcurrencyLimitWaitTheirTurn) {
  const int n = engine::WebService::maxConcurrent + 4;
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < n; ++i) requests.push_back(WebRequest::Get(server.url("/hello")));
  // The count covers running and waiting requests alike.
  EXPECT_EQ(web().pendingCount(), static_cast<size_t>(n));
  // Returns once the started requests are through, though others still wait. Those start only in a
  // frame, so the server has seen just the first batch.
  ASSERT_TRUE(web().waitForWorkers(std::chrono::seconds(15)));
  EXPECT_EQ(server.requests().size(), static_cast<size_t>(engine::WebService::maxConcurrent));
  finish();  // delivers the first batch and starts the rest
  // Two rounds are enough because the four left over fit into one batch; more than twice the limit
  // would need a third.
  finish();
  for (const auto& r : requests) EXPECT_EQ(r->text(), "hello, skyway");
  EXPECT_EQ(server.requests().size(), static_cast<size_t>(n));
  EXPECT_EQ(web().pendingCount(), 0u);
}

TEST_F(WebRequests, CallbacksRunOnTheMainThreadInOrder) {
  auto r = WebRequest::Get(server.url("/hello"));
  std::vector<std::string> seen;
  const auto mainThread = std::this_thread::get_id();
  r->onDone([&](WebRequest& req) {
    // The transfer ran on a worker, so this shows that the callback waited for the step in
    // finish().
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    seen.push_back("first:" + req.text());
  });
  r->onDone([&](WebRequest&) { seen.push_back("second"); });
  finish();
  // Added after finishing: runs at once.
  r->onDone([&](WebRequest&) { seen.push_back("late"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"first:hello, skyway", "second", "late"}));
}

TEST_F(WebRequests, DestroyingTheServiceAbortsAStalledTransfer) {
  // Taken outside the block, so the measured time includes the engine's destructor.
  const auto begin = std::chrono::steady_clock::now();
  {
    engine::Engine other;
    // Overrides the default so that the low-speed limit cannot be what ends the transfer in time.
    other.service<engine::WebService>().options().lowSpeedSeconds = 60;
    auto r = WebRequest::Get(server.url("/slow"));
    (void)r;
    other.step(kFrame);
  }
  // Far below the one-minute stall limit: the worker was told to stop.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

// A routine that waits for a download and keeps what it got.
class Downloader : public engine::Component {
 public:
  // Must be set before the first frame, because start() launches the routine that reads it.
  std::string url;
  std::string got;
  int64_t doneFrame = -1;
  engine::Routine Fetch() {
    // The local pointer lives in the coroutine's frame and keeps the request alive while the
    // routine is suspended.
    auto request = WebRequest::Get(url);
    co_await engine::WaitForRequest(request);
    // A failure is stored with its message, so a failed comparison in the test shows the reason.
    got = request->succeeded() ? request->text() : "error: " + request->error();
    doneFrame = engine::Time::frameCount();
  }
  void start() override { startRoutine(Fetch()); }
};

TEST_F(WebRequests, RoutineAwaitsTheRequest) {
  auto* d = engine::GameObject::create("downloader")->addComponent<Downloader>();
  // Setting the address after addComponent is early enough: start() runs in the step below.
  d->url = server.url("/hello");
  engine.step(kFrame);  // start() sends the request
  EXPECT_TRUE(d->got.empty());
  finish();             // delivered in this frame's first phase
  engine.step(kFrame);  // the routine resumes in a frame phase after delivery
  EXPECT_EQ(d->got, "hello, skyway");
  // Also rules out the initial -1, which would mean that the routine never got past its wait.
  EXPECT_GT(d->doneFrame, 1);
}

}  // namespace
