// One network transfer or file digest at a time on a worker thread of its own,
// so a large download and its SHA-256 never hold up a frame. The main thread
// starts a job, reads the byte count while it runs and takes the result once.
//
// Transfers take https only, keep TLS verification on, never follow a redirect
// and stop at a body limit. A download streams to its file and is hashed as it
// arrives, so the size and digest are known the moment the last byte is written.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qv {

struct TransferRequest {
  std::string url;                   // must start with https://
  std::vector<std::string> headers;  // "Name: value"
  int64_t body_limit = 0;            // bytes; a longer body fails the transfer
  long timeout_ms = 0;               // 0: none
  std::string file;                  // "" keeps the body in memory, else it is written here
  std::string ca_file;               // trusted certificates; "" for the system's store
};

struct TransferResult {
  uint64_t job = 0;           // the number start() returned
  bool ok = false;            // the transfer completed (any HTTP status)
  long status = 0;            // HTTP status
  std::string error;          // why it failed, for the log
  bool too_large = false;     // the body passed the limit
  int64_t bytes = 0;          // body bytes received (or read, for a digest)
  std::string sha256;         // lower-case hex digest of those bytes
  std::string body;           // in-memory transfers only
};

class Transfer {
 public:
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() { stop(); }

  // Starts a GET (stopping any job still running first). Returns the job's number,
  // or 0 when it could not start (not https, or the file cannot be made).
  uint64_t start(const TransferRequest& request);
  // Starts hashing a file (reading it as a download would arrive); 0 when it cannot be opened.
  uint64_t start_digest(const std::string& path);
  // Stops the running job and waits for its thread: afterwards nothing touches its file.
  // A result not yet taken is dropped.
  void stop();
  // True from start until the job has finished (its result may still wait in take()).
  bool running() const { return thread_.joinable() && !done_.load(); }
  // Bytes received so far by the running job.
  int64_t received() const { return received_.load(); }
  // The finished job's result, once.
  std::optional<TransferResult> take();

  // SHA-256 of a whole file in lower-case hex, read in pieces; "" when unreadable.
  static std::string file_sha256(const std::string& path);

 private:
  void run_get(TransferRequest request, uint64_t job);
  void run_digest(std::string path, uint64_t job);
  void finish(TransferResult r);

  std::thread thread_;
  std::atomic<bool> abort_{false};
  std::atomic<bool> done_{false};
  std::atomic<int64_t> received_{0};
  std::mutex mutex_;
  std::optional<TransferResult> result_;
  uint64_t next_job_ = 0;
};

}  // namespace qv
