// The self-updater: reads the running build's version, asks the update origin for
// its manifest and then, by platform, downloads, verifies and hands a new Android
// package to the system installer, reloads the web page, or on a desktop only
// says that a new Android build exists. A node, so it is polled every frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/http_client.h"
#include "platform/node.h"
#include "platform/transfer.h"

namespace qv {

using json = nlohmann::json;

// config/release.json: the running build.
struct Release {
  std::string name;      // three dot-separated numbers, shown as "v" + name
  int64_t code = 0;      // version code
  std::string package;   // Android package id a manifest must name
  std::string manifest;  // path of the manifest on the update origin
  std::string path;      // package path for a version code, its one "%d" replaced by the code
  std::string origin;    // the maker's public update origin (https)

  // `path` with its "%d" replaced by `code` as decimal digits: text from the file is never a format.
  std::string package_path(int64_t code) const;
  // The maker's Android download page.
  std::string download_page() const { return origin + "/m"; }
  // "" when `doc` is a usable release file, else its first fault as one line.
  static std::string check(const json& doc);
  static Release read(const json& doc);
};

class Updates : public Node {
 public:
  enum class State { IDLE, CHECKING, CURRENT, AVAILABLE, DOWNLOADING, RETRY_DOWNLOAD, READY, SETTINGS, INSTALLER, ERROR };
  static const char* name_of(State s);

  static constexpr uint64_t STALL_MS = 90000;
  static constexpr long CHECK_TIMEOUT_MS = 15000;
  static constexpr int64_t MANIFEST_LIMIT = 8192;
  static constexpr const char* PART = "update.part";
  static constexpr const char* APK = "update.apk";

  Release version;
  State state = State::IDLE;
  std::string message;  // Chinese, translated where it is drawn
  json info;            // the accepted manifest; null before one
  std::string endpoint;
  std::string directory;
  std::shared_ptr<AndroidInstaller> installer_link;
  std::shared_ptr<Activity> activity;
  int last_percent = -1;
  int64_t last_bytes = 0;
  uint64_t last_progress = 0;

  // What it runs on: "Android", "Web" or anything else for a desktop; the device
  // behind it; trusted certificates for TLS ("" the system's); the clock in
  // milliseconds since start; the system browser.
  std::string platform;
  Device* device = nullptr;
  std::string ca_file;
  std::function<uint64_t()> now_ms;
  std::function<bool(const std::string&)> open_browser;

  Updates();
  ~Updates() override;
  // Start-up: takes the release record, the platform and the device; on Android
  // learns the download folder and deletes a leftover partial download there.
  void attach(const Release& release, const std::string& platform_name, Device& dev);

  void check();
  void cancel();
  void act();
  void install();
  void press_action();
  std::string label() const;
  void open_download_page();
  // The package at `path` has the manifest's size and a digest matching its SHA-256.
  // The digest is worked out on the worker; here only the size and the file's
  // identity since the worker saw it are compared, so this never reads the file.
  bool verified(const std::string& path) const;
  // "" when `d` passes the manifest rules for `release`, else the rule it broke.
  static std::string manifest_fault(const json& d, const Release& release);
  static bool valid_manifest(const json& d, const Release& release) { return manifest_fault(d, release).empty(); }
  // What a manifest reply of status 200 leads to: the state, its message and the
  // accepted manifest (null unless "current" or "available").
  struct Reading {
    State state = State::ERROR;
    std::string message;
    json info;
  };
  static Reading read_manifest(const std::string& body, const Release& release, const std::string& platform);
  // -1 older (or the same code under another name), 0 the same build, 1 newer.
  static int compare(const json& manifest, const Release& release);

  // Per frame: completions and the download's watchdog and progress.
  void process(double dt) override;

  bool android() const { return platform == "Android"; }
  bool web() const { return platform == "Web"; }
  std::string part_path() const { return directory + "/" + PART; }
  std::string apk_path() const { return directory + "/" + APK; }
  // Bumped by every start and cancel; a completion of an older job is dropped.
  uint64_t generation() const { return generation_; }

 private:
  enum class Job { NONE, CHECK, DOWNLOAD, DIGEST };
  std::string origin() const;
  void enter(State s, const std::string& text);
  void start_download();
  void checked(const HttpReply& r);
  void downloaded(const TransferResult& r);
  void digested(const TransferResult& r);
  void watchdog();
  void remember_package(const std::string& path);
  void forget_package() { stamp_.reset(); }
  uint64_t now() const { return now_ms ? now_ms() : 0; }

  struct Stamp {
    int64_t size = 0;
    uint64_t inode = 0, device = 0;
    int64_t mtime_ns = 0;
    std::string sha256;
  };
  std::optional<Stamp> stamp_;  // the package the worker verified last
  HttpClient http_;   // the manifest check, polled every frame
  Transfer worker_;   // the download and the digest, on a thread of their own
  Job job_ = Job::NONE;
  uint64_t worker_job_ = 0;
  uint64_t serial_ = 0, generation_ = 0;
  void begin(Job job, uint64_t worker_job = 0);
};

}  // namespace qv
