/*
 * Runs one job at a time on a worker thread: an HTTPS GET through libcurl into memory or a file,
 * or the hashing of a local file. Both start calls first join the previous worker, then reset the
 * shared atomics and launch the new thread. The worker counts bytes in `received_`, polls `abort_`
 * and ends in finish(), which stores the result under the mutex before it raises `done_`. The
 * owner polls take(), which tests `done_` before it touches the result.
 */
#include "platform/transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/net_library.h"

namespace qv {

namespace {

struct DigestDeleter {
  void operator()(EVP_MD_CTX* c) const { net::crypto()->md_ctx_free(c); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;

// A running SHA-256, or null when libcrypto cannot be opened.
Digest new_digest() {
  const net::Crypto* lib = net::crypto();
  if (!lib) return nullptr;
  Digest d(lib->md_ctx_new());
  // A context that failed to initialise is dropped, so the helpers below have only one failure to
  // test for: a null Digest.
  if (d && lib->digest_init(d.get(), lib->sha256(), nullptr) != 1) d.reset();
  return d;
}

// Does nothing for a null digest, so a download still completes without libcrypto and merely ends
// with an empty `sha256`.
void digest_update(Digest& d, const void* data, size_t n) {
  if (d) net::crypto()->digest_update(d.get(), data, n);
}

std::string hex_of(Digest& d) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // Finalising ends the running hash, so this works once per digest. SHA-256 sets n to 32, which
  // gives 64 characters.
  if (!d || net::crypto()->digest_final(d.get(), out, &n) != 1) return "";
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < n; ++i) {
    // High half first: the byte 0xAF becomes 'a', then 'f'.
    s += digits[out[i] >> 4];
    s += digits[out[i] & 15];
  }
  return s;
}

// Opens a file for writing without following a link planted at its name.
FILE* open_for_writing(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "wb");
  // When fdopen fails the descriptor still belongs to us and would leak.
  if (!f) ::close(fd);
  return f;
}

// What on_write needs, all borrowed from run_get and its Transfer, so it must stay alive until
// easy_perform returns. A null `file` sends the bytes to `body`.
struct Sink {
  std::atomic<int64_t>* received;
  std::atomic<bool>* abort;
  int64_t limit;
  Digest* digest;
  FILE* file;
  std::string* body;
  bool too_large = false;
  bool write_failed = false;
};

size_t on_write(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<Sink*>(user);
  size_t n = size * count;
  // Returning fewer bytes than were offered makes libcurl end the transfer with a write error.
  if (s->abort->load()) return 0;
  int64_t have = s->received->load();
  // Compared by subtraction so the sum cannot overflow. With a limit of 100 and 90 received, a
  // piece of 10 fits, while one of 11 is refused whole.
  if (int64_t(n) > s->limit - have) {
    s->too_large = true;
    return 0;
  }
  if (s->file) {
    if (std::fwrite(data, 1, n, s->file) != n) {
      s->write_failed = true;
      return 0;
    }
  } else {
    s->body->append(data, n);
  }
  // Hashed and counted only after the write succeeded, so digest and count cover the same bytes.
  digest_update(*s->digest, data, n);
  s->received->store(have + int64_t(n));
  return n;
}

// A non-zero return aborts. libcurl also calls this while no data arrives, so stop() need not wait
// for the next piece.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

bool is_https(const std::string& url) { return url.rfind("https://", 0) == 0; }

}  // namespace

uint64_t Transfer::start(const TransferRequest& request) {
  // Must come before `abort_` is cleared, or the old worker would miss its signal; assigning over
  // a joinable std::thread would also terminate the program.
  stop();
  if (!is_https(request.url)) return 0;
  FILE* file = nullptr;
  if (!request.file.empty() && !(file = open_for_writing(request.file))) return 0;
  if (file) std::fclose(file);  // made (and emptied) here, so a failure to start is told at once
  uint64_t job = ++next_job_;
  abort_ = false;
  done_ = false;
  received_ = 0;
  thread_ = std::thread([this, request, job] { run_get(request, job); });
  return job;
}

uint64_t Transfer::start_digest(const std::string& path) {
  stop();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ::close(fd);
  uint64_t job = ++next_job_;
  abort_ = false;
  done_ = false;
  received_ = 0;
  thread_ = std::thread([this, path, job] { run_digest(path, job); });
  return job;
}

void Transfer::stop() {
  abort_ = true;
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  // Cleared after the join, because the worker may post a result right up to its end.
  result_.reset();
}

std::optional<TransferResult> Transfer::take() {
  if (!done_.load()) return std::nullopt;
  std::optional<TransferResult> r;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    r.swap(result_);
  }
  // The worker raises `done_` as its last step, so this join is brief.
  if (r && thread_.joinable()) thread_.join();
  return r;
}

void Transfer::finish(TransferResult r) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = std::move(r);
  }
  done_ = true;
}

void Transfer::run_get(TransferRequest request, uint64_t job) {
  TransferResult r;
  r.job = job;
  FILE* file = nullptr;
  if (!request.file.empty()) {
    file = open_for_writing(request.file);
    if (!file) {
      r.error = "cannot write " + request.file;
      return finish(std::move(r));
    }
  }
  const net::Curl* lib = net::curl();
  if (!lib) {
    if (file) std::fclose(file);
    r.error = net::curl_error();
    return finish(std::move(r));
  }
  Digest digest = new_digest();
  Sink sink{&received_, &abort_, request.body_limit, &digest, file, &r.body};
  CURL* curl = lib->easy_init();
  curl_slist* headers = nullptr;
  char why[CURL_ERROR_SIZE] = "";
  CURLcode code = CURLE_FAILED_INIT;
  if (curl) {
    for (const std::string& h : request.headers) headers = lib->slist_append(headers, h.c_str());
    lib->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.ca_file.empty()) lib->easy_setopt(curl, CURLOPT_CAINFO, request.ca_file.c_str());
    lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Keeps libcurl from using signals for timeouts, which do not mix with threads.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (request.timeout_ms > 0) lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeout_ms);
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &abort_);
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, why);
    code = lib->easy_perform(curl);
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    lib->easy_cleanup(curl);
    // Freed after the handle, which refers to the list without copying it.
    lib->slist_free_all(headers);
  }
  bool closed = !file || (std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0);
  if (file && std::fclose(file) != 0) closed = false;
  r.too_large = sink.too_large;
  r.bytes = received_.load();
  r.sha256 = hex_of(digest);
  r.ok = code == CURLE_OK && closed && !sink.write_failed;
  if (!r.ok) {
    // The sink's own flags come first, since libcurl reports both cases only as a general write
    // error.
    r.error = sink.too_large      ? "the body is longer than " + std::to_string(request.body_limit) + " bytes"
              : sink.write_failed ? "cannot write " + request.file
              : !closed           ? "cannot finish writing " + request.file
              : *why              ? std::string(why)
                                  : std::string(lib->easy_strerror(code));
  }
  finish(std::move(r));
}

void Transfer::run_digest(std::string path, uint64_t job) {
  TransferResult r;
  r.job = job;
  FILE* f = std::fopen(path.c_str(), "rb");
  Digest digest = new_digest();
  if (f && digest) {
    std::vector<char> buf(1 << 20);
    size_t n;
    while (!abort_.load() && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
      digest_update(digest, buf.data(), n);
      received_ += int64_t(n);
    }
    // `abort_` is tested again because a stopped loop otherwise looks like one that reached the
    // end of the file.
    r.ok = !std::ferror(f) && !abort_.load();
    r.bytes = received_.load();
    r.sha256 = hex_of(digest);
  }
  if (f) std::fclose(f);
  if (!r.ok) r.error = !digest ? net::crypto_error() : "cannot read " + path;
  finish(std::move(r));
}

std::string Transfer::file_sha256(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  Digest digest = new_digest();
  std::vector<char> buf(1 << 16);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) digest_update(digest, buf.data(), n);
  // Checked before closing, so a read that broke off gives "" and not the digest of a part.
  bool bad = std::ferror(f);
  std::fclose(f);
  return bad ? "" : hex_of(digest);
}

}  // namespace qv
