// The HTTP client against a scripted server on the loopback: replies, the size
// cap with and without a length, the time-out, a closed port, refused schemes;
// the network libraries opened by the first request.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "loopback.h"
#include "platform/http_client.h"
#include "platform/net_library.h"

namespace qv {
namespace {

using testing::Loopback;

// A GET of the given address with the client's other defaults.
HttpRequest to(std::string url, double timeout = 10) {
  HttpRequest r;
  r.url = std::move(url);
  r.timeout = timeout;
  return r;
}

// Turns the client's callback into a plain call. The callback runs inside poll() on this thread,
// so the locals it fills need no lock, and `called` catches a client that goes idle without
// reporting.
HttpReply fetch(HttpClient& client, HttpRequest req) {
  HttpReply out;
  bool called = false;
  EXPECT_TRUE(client.start(req, [&](const HttpReply& r) {
    out = r;
    called = true;
  }));
  EXPECT_TRUE(testing::pump([&] { return client.busy(); }, [&] { client.poll(); }));
  EXPECT_TRUE(called);
  return out;
}

void routes(httplib::Server& s) {
  s.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
    // Answers 415 unless the header arrived, so a 200 also proves that the request's headers were
    // sent.
    r.status = q.get_header_value("Content-Type") == "application/json" ? 200 : 415;
    r.set_content(q.body, "application/json");
  });
  s.Get("/fail", [](const httplib::Request&, httplib::Response& r) {
    r.status = 500;
    r.set_content("oops", "text/plain");
  });
  s.Get(R"(/size/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
    r.set_content(std::string(std::stoul(q.matches[1]), 'x'), "text/plain");
  });
  s.Get(R"(/chunked/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
    size_t total = std::stoul(q.matches[1]);
    // Sent without a length, so the client can only find the size by counting: 32,769 bytes come
    // as 32 pieces of 1000 and one of 769.
    r.set_chunked_content_provider("text/plain", [total, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
      if (sent >= total) {
        sink.done();
        return true;
      }
      size_t n = std::min<size_t>(1000, total - sent);
      sent += n;
      // The temporary string lives until the end of this statement, which is long enough for write
      // to use its data.
      return sink.write(std::string(n, 'y').data(), n);
    });
  });
  s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
    // Longer than the 0.3 s time-out and the 1.1 s bound of the time-out test, and long enough to
    // keep a request open while a second one is tried.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    r.set_content("late", "text/plain");
  });
}

TEST(HttpClient, PostsAndReadsTheReplyOnThePollingThread) {
  Loopback server(routes);
  HttpClient client;
  HttpRequest req = to(server.base() + "/echo", 5);
  req.method = "POST";
  req.headers = {"Content-Type: application/json"};
  req.body = R"({"a":1})";
  HttpReply r = fetch(client, req);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"a":1})");
  EXPECT_FALSE(client.busy());

  HttpReply bad = fetch(client, to(server.base() + "/fail"));
  // `ok` says that the exchange was completed, not that the server was content; judging the status
  // is left to the caller.
  EXPECT_TRUE(bad.ok);
  EXPECT_EQ(bad.status, 500);
}

TEST(HttpClient, RefusesARepliesLongerThanTheCapWithOrWithoutALength) {
  Loopback server(routes);
  HttpClient client;
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {{"/size/32768", true}, {"/size/32769", false}, {"/chunked/32768", true}, {"/chunked/32769", false}};
  // The sizes lie on both sides of the cap: 32,768 bytes still pass and one more fails, whether
  // the length is announced or not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpReply r = fetch(client, to(server.base() + c.path, 5));
    EXPECT_EQ(r.ok, c.ok) << r.error;
    // A refused reply hands over no body at all, not the part that had arrived.
    if (c.ok) EXPECT_EQ(r.body.size(), 32768u);
    else EXPECT_TRUE(r.body.empty());
  }
}

TEST(HttpClient, GivesUpAfterItsTimeOutAndOnAClosedPort) {
  Loopback server(routes);
  HttpClient client;
  auto t0 = std::chrono::steady_clock::now();
  HttpReply slow = fetch(client, to(server.base() + "/slow", 0.3));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_FALSE(slow.ok);
  // The server answers after 1.2 s, so ending sooner than 1.1 s means the client stopped waiting
  // by itself.
  EXPECT_LT(took, 1.1);

  HttpReply closed = fetch(client, to("http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/x"));
  EXPECT_FALSE(closed.ok);
  EXPECT_FALSE(closed.error.empty());
}

TEST(HttpClient, StartsOneRequestAtATimeAndOnlyForTheWebsSchemes) {
  Loopback server(routes);
  HttpClient client;
  int done = 0;
  // The slow route keeps this request in flight while the next start is refused.
  ASSERT_TRUE(client.start(to(server.base() + "/slow"), [&](const HttpReply&) { ++done; }));
  EXPECT_FALSE(client.start(to(server.base() + "/size/1"), [&](const HttpReply&) { ++done; }));
  client.cancel();
  EXPECT_FALSE(client.busy());
  // All of these are turned down by start itself, with false and without calling back. They
  // include web addresses with no host or with a space in it.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "http://", "http:///x",
                          "http://a b/", "javascript:alert(1)", ""})
    EXPECT_FALSE(client.start(to(url), [&](const HttpReply&) { ++done; })) << url;
  // The scheme is matched without regard to case.
  EXPECT_TRUE(HttpClient::allowed_url("HTTPS://example.org/orbit"));
  // Gives a cancelled or refused request the chance to report after all; the count must stay at
  // zero.
  client.poll();
  EXPECT_EQ(done, 0);
}

bool loaded(const char* soname) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process. It also adds a
  // reference, which dlclose gives back without unloading the library.
  void* lib = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (lib) dlclose(lib);
  return lib != nullptr;
}

TEST(NetLibrary, OpensOnTheFirstRequestAndNamesWhatIsMissing) {
  // In a process of its own, as the other tests of this program may have opened them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code carries the result out of the child: 0 only if libcurl was absent after the
  // client was made and present after start. The request itself need not succeed, so a closed port
  // will do.
  EXPECT_EXIT(
      {
        HttpClient client;  // every screen that may go on line holds one from the start
        const bool before = loaded("libcurl.so.4");
        client.start(to("http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/x"), nullptr);
        std::exit(!before && loaded("libcurl.so.4") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ASSERT_NE(net::curl(), nullptr) << net::curl_error();
  ASSERT_NE(net::crypto(), nullptr) << net::crypto_error();

  net::Curl curl;
  net::Crypto crypto;
  std::string why;
  EXPECT_FALSE(net::load("libqv-not-installed.so.1", curl, why));
  // Only the beginning is compared, as the rest is the system's own wording.
  EXPECT_EQ(why.rfind("cannot load libqv-not-installed.so.1: ", 0), 0u) << why;
  // A library that opens but lacks the functions is refused too, and the message names the missing
  // one.
  EXPECT_FALSE(net::load("libc.so.6", curl, why));
  EXPECT_EQ(why, "libc.so.6 has no curl_global_init");
  EXPECT_FALSE(net::load("libm.so.6", crypto, why));
  EXPECT_EQ(why, "libm.so.6 has no EVP_MD_CTX_new");
  // A failed load leaves no pointers behind in the table, so a null entry can be relied on to mean
  // not loaded.
  EXPECT_EQ(curl.easy_init, nullptr);
  EXPECT_EQ(crypto.sha256, nullptr);
}

}  // namespace
}  // namespace qv
