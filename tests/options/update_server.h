// A loopback HTTPS update service for the updater's tests: a certificate made
// for 127.0.0.1 at test time with the openssl tool, a manifest and a package
// whose replies each test shapes (flipped byte, longer body, stall, redirect).
#pragma once
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace qv::test {

// A folder of its own under the temporary folder, removed at the end.
struct TempDir {
  std::string path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-options-XXXXXX").string();
    path = ::mkdtemp(tmpl.data()) ? tmpl : "";
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The test certificate and key, made once per test program.
struct TestCertificate {
  TempDir dir;
  std::string cert, key;
  bool ok = false;
  TestCertificate() {
    cert = dir.file("cert.pem");
    key = dir.file("key.pem");
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
                      "subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
    ok = std::system(cmd.c_str()) == 0;
  }
  static const TestCertificate& get() {
    static TestCertificate c;
    return c;
  }
};

class UpdateServer {
 public:
  enum class Package { WHOLE, FLIPPED, LONGER, STALL };
  std::string manifest_body;   // what the manifest path answers
  int manifest_status = 200;
  bool redirect_manifest = false;
  std::string package;         // the package's bytes
  Package mode = Package::WHOLE;
  std::atomic<int> manifest_hits{0}, package_hits{0};
  std::string last_accept_encoding;

  UpdateServer()
      : server_(TestCertificate::get().cert.c_str(), TestCertificate::get().key.c_str()) {
    server_.Get("/castle/update.json", [this](const httplib::Request&, httplib::Response& res) {
      ++manifest_hits;
      if (redirect_manifest) {
        res.set_redirect("/castle/elsewhere.json");
        return;
      }
      res.status = manifest_status;
      res.set_content(manifest_body, "application/json");
    });
    server_.Get("/castle/elsewhere.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(manifest_body, "application/json");
    });
    server_.Get(R"(/castle/quorvane-(\d+)\.apk)", [this](const httplib::Request& req, httplib::Response& res) {
      ++package_hits;
      last_accept_encoding = req.get_header_value("Accept-Encoding");
      std::string body = package;
      if (mode == Package::FLIPPED && !body.empty()) body[body.size() / 2] ^= 0x01;
      if (mode == Package::LONGER) body += "x";
      if (mode != Package::STALL) return res.set_content(body, "application/octet-stream");
      // Half the package, then silence until the test lets go.
      res.set_content_provider(body.size(), "application/octet-stream",
                               [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) {
                                   sink.write(body.data(), body.size() / 2);
                                   return true;
                                 }
                                 std::unique_lock<std::mutex> lock(mutex_);
                                 cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
                                 return false;
                               });
    });
    port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Until it listens, stop() would not reach it and the join would wait forever.
    for (int i = 0; i < 5000 && port > 0 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~UpdateServer() {
    release();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port); }
  int port = 0;

 private:
  httplib::SSLServer server_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
};

}  // namespace qv::test
