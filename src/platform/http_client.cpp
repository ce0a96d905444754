/*
 * Carries one HTTP exchange at a time on a libcurl multi handle, which is made with the first
 * request and kept for the later ones. HttpClient::start checks the request, sets up an easy
 * handle and adds it to the multi handle; each poll then advances the transfer while the write
 * callback gathers the body in Impl. When libcurl reports the end, poll builds the reply, clears
 * the request state and only then runs the completion. A non-null easy handle is what marks a
 * request as in flight.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/net_library.h"

namespace qv {

namespace {

// The prefix must be given in lower case, because only the characters of s are lowered before the
// comparison.
bool starts_with_nocase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

struct HttpClient::Impl {
  const net::Curl* lib = nullptr;  // opened with the first request
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body_out;  // libcurl reads the POST body from here until the end
  std::string body_in;
  size_t cap = 0;
  bool too_long = false;
  Done done;
  char error[CURL_ERROR_SIZE] = {};

  // libcurl's write callback. Returning fewer bytes than were offered makes libcurl abort the
  // transfer, and too_long tells poll which message to give. With a cap of 10 and 8 bytes held, a
  // block of 2 is kept and a block of 3 is refused.
  static size_t on_data(char* data, size_t size, size_t count, void* self) {
    auto* me = static_cast<Impl*>(self);
    size_t n = size * count;
    // Refused here, so a chunked reply without a length cannot grow past the cap either.
    if (me->body_in.size() + n > me->cap) {
      me->too_long = true;
      return 0;
    }
    me->body_in.append(data, n);
    return n;
  }

  // Returns to the idle state, also when already idle. The easy handle leaves the multi handle
  // before its cleanup, and the header list and body_out go after it because it points at both.
  void drop() {
    if (easy) {
      lib->multi_remove_handle(multi, easy);
      lib->easy_cleanup(easy);
      easy = nullptr;
    }
    if (headers) {
      lib->slist_free_all(headers);
      headers = nullptr;
    }
    body_out.clear();
    body_in.clear();
    too_long = false;
    done = nullptr;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  impl_->drop();
  if (impl_->multi) impl_->lib->multi_cleanup(impl_->multi);
}

bool HttpClient::allowed_url(const std::string& url) {
  size_t rest = 0;
  if (starts_with_nocase(url, "http://"))
    rest = 7;
  else if (starts_with_nocase(url, "https://"))
    rest = 8;
  else
    return false;
  if (url.size() <= rest || url[rest] == '/') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool HttpClient::start(const HttpRequest& request, Done done) {
  Impl& m = *impl_;
  if (m.easy || !allowed_url(request.url)) return false;
  if (request.method != "GET" && request.method != "POST") return false;
  if (!m.multi) {
    if (!(m.lib = net::curl()) || !(m.multi = m.lib->multi_init())) return false;
  }
  const net::Curl* lib = m.lib;
  m.easy = lib->easy_init();
  if (!m.easy) return false;
  m.cap = request.max_bytes;
  m.body_out = request.body;
  // Emptied so that poll can tell whether libcurl wrote a message for this request.
  m.error[0] = 0;
  CURL* e = m.easy;
  lib->easy_setopt(e, CURLOPT_URL, request.url.c_str());
  // Only the web's two schemes, also on a redirect (which is not followed anyway).
#if LIBCURL_VERSION_NUM >= 0x075500
  lib->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  lib->easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  lib->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  lib->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  lib->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Verification stays on; a test service names its own certificate here.
  if (!request.ca_file.empty()) lib->easy_setopt(e, CURLOPT_CAINFO, request.ca_file.c_str());
  // Zero or a negative timeout becomes 1 ms, since libcurl takes 0 as its own default and not as
  // "at once". More than a day becomes a day, and NaN or infinity gives 10 seconds.
  double ms = std::isfinite(request.timeout) ? std::clamp(request.timeout, 0.001, 86400.0) * 1000.0 : 10000.0;
  lib->easy_setopt(e, CURLOPT_TIMEOUT_MS, long(std::llround(ms)));
  lib->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::llround(ms)));
  lib->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.max_bytes));
  lib->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::on_data);
  lib->easy_setopt(e, CURLOPT_WRITEDATA, &m);
  lib->easy_setopt(e, CURLOPT_ERRORBUFFER, m.error);
  for (const std::string& h : request.headers) m.headers = lib->slist_append(m.headers, h.c_str());
  // No "Expect: 100-continue" wait before the body.
  m.headers = lib->slist_append(m.headers, "Expect:");
  lib->easy_setopt(e, CURLOPT_HTTPHEADER, m.headers);
  if (request.method == "POST") {
    lib->easy_setopt(e, CURLOPT_POST, 1L);
    lib->easy_setopt(e, CURLOPT_POSTFIELDS, m.body_out.data());
    // With the size given, libcurl does not look for a terminating zero, so the body may contain
    // zero bytes.
    lib->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m.body_out.size()));
  }
  if (lib->multi_add_handle(m.multi, e) != CURLM_OK) {
    m.drop();
    return false;
  }
  // Stored once the handle is accepted, so a start that returns false never runs the completion.
  // The transfer's result is left for poll even if it ends in the call below.
  m.done = std::move(done);
  int running = 0;
  lib->multi_perform(m.multi, &running);
  return true;
}

void HttpClient::poll() {
  Impl& m = *impl_;
  if (!m.easy) return;
  const net::Curl* lib = m.lib;
  int running = 0;
  lib->multi_perform(m.multi, &running);
  int left = 0;
  while (CURLMsg* msg = lib->multi_info_read(m.multi, &left)) {
    if (msg->msg != CURLMSG_DONE || msg->easy_handle != m.easy) continue;
    HttpReply reply;
    CURLcode code = msg->data.result;
    // Read whatever the outcome, so a failed transfer may still carry a status.
    lib->easy_getinfo(m.easy, CURLINFO_RESPONSE_CODE, &reply.status);
    if (code == CURLE_OK) {
      reply.ok = true;
      reply.body = std::move(m.body_in);
    } else if (m.too_long || code == CURLE_FILESIZE_EXCEEDED) {
      reply.error = "the reply is longer than " + std::to_string(m.cap) + " bytes";
    } else {
      reply.error = m.error[0] ? std::string(m.error) : std::string(lib->easy_strerror(code));
    }
    // Cleared before the completion runs, so it may start the next request.
    Done done = std::move(m.done);
    m.drop();
    if (done) done(reply);
    // The completion may have started another request, so this call must not go on reading
    // messages.
    return;
  }
}

bool HttpClient::busy() const { return impl_->easy != nullptr; }

void HttpClient::cancel() { impl_->drop(); }

size_t HttpClient::received() const { return impl_->body_in.size(); }

}  // namespace qv
