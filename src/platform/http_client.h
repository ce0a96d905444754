// One HTTP request at a time over libcurl's multi interface. Nothing runs on a
// thread of ours: `poll` (once a frame) drives the transfer without blocking,
// and the completion is called from inside it, on the caller's thread.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct HttpRequest {
  std::string url;                   // http:// or https:// only
  std::string method = "GET";        // "GET" or "POST"
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent with POST
  double timeout = 10;               // seconds for the whole exchange, connection included
  size_t max_bytes = 32768;          // a longer reply fails, with or without Content-Length
  std::string ca_file;               // certificates to trust for TLS; "" for the system's store
};

struct HttpReply {
  bool ok = false;    // an HTTP answer arrived (of any status) and was read whole
  long status = 0;    // its status code, 0 without one
  std::string body;   // the reply's bytes, at most max_bytes
  std::string error;  // why the transfer failed, when not ok
};

class HttpClient {
 public:
  using Done = std::function<void(const HttpReply&)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request. False, with nothing started, while another is in flight,
  // for an address that is not http(s), or when libcurl cannot be opened or set it up.
  bool start(const HttpRequest& request, Done done);
  // Moves the transfer on without waiting; runs the completion when it ends.
  void poll();
  bool busy() const;
  // Drops the request in flight; its completion never runs.
  void cancel();
  // Bytes of the reply's body received so far.
  size_t received() const;

  // An absolute http:// or https:// address with a host and no white space or control characters.
  static bool allowed_url(const std::string& url);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
