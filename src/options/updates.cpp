/*
 * Finds, downloads, verifies and installs a newer build as a state machine driven by button
 * presses and by process() on each frame. attach() has to run first, since it sets the version,
 * platform and origin that the rest relies on. check() fetches the manifest and read_manifest()
 * judges it; on Android act() then downloads to a partial file, which downloaded() verifies and
 * renames before install() hands over. `info` holds the accepted manifest and `stamp_` the
 * identity of the file that matched it. One job runs at a time, and its number lets late results
 * be told apart.
 */
#include "options/updates.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/files.h"
#include "platform/json_util.h"
#include "platform/os.h"
#include "platform/rule_table.h"

namespace qv {

namespace {

// The line feed separates headline from detail: the options screen draws the first line large and
// the second small.
const char* OFFLINE = "暂时联系不上更新站\n请检查网络，或打开官网下载";

// Used to compare SHA-256 texts, as a manifest may write them in either case. The cast is needed
// because tolower() is undefined for negative char values.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Three runs of digits joined by dots, nothing else (a trailing line feed included).
bool version_name(const std::string& s) {
  // `groups` counts runs already closed by a dot and `run` the digits since. "1.4.12" ends with
  // groups 2 and run 2 and passes; "1.4" ends with groups 1, "1..2" meets a dot with run 0, and a
  // third dot finds groups at 2.
  int groups = 0;
  size_t run = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      ++run;
    } else if (c == '.' && run > 0 && groups < 2) {
      ++groups;
      run = 0;
    } else {
      return false;
    }
  }
  return groups == 2 && run > 0;
}

// A finite whole number in [lo, hi]; not a boolean.
bool whole_in(const json& v, double lo, double hi) {
  // JSON may write a whole number as 5.0, which passes, while 5.5 fails. The limits used here lie
  // far below the point where a double loses whole numbers.
  if (!v.is_number()) return false;
  double x = v.get<double>();
  return std::isfinite(x) && x == std::floor(x) && x >= lo && x <= hi;
}

bool hex64(const json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Counts matches that do not overlap. `what` must not be empty, or the search would never move
// forward.
size_t count_of(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

// A folder from the installer class: absolute, without a trailing slash; "" otherwise.
std::string usable_folder(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // A lone "/" keeps its slash, since the loop stops at one character. An embedded zero byte is
  // refused because c_str() users such as stat() would see a shorter path.
  if (dir.empty() || dir[0] != '/' || dir.find('\0') != std::string::npos) return "";
  return dir;
}

// Built once on first use and shared by Release::check() and Release::read(), so both follow the
// same field list.
const RuleTable<Release>& release_table() {
  static const RuleTable<Release> t = [] {
    RuleTable<Release> t("config/release.json");
    t.text("name", QV_FIELD(name))
        .whole("code", QV_FIELD(code), {1, 2100000000})
        .text("package", QV_FIELD(package))
        .text("manifest", QV_FIELD(manifest))
        .text("path", QV_FIELD(path))
        .text("origin", QV_FIELD(origin));
    t.across([](RuleFaults& f, const json&, const json& at, const std::string&) {
      std::string name = jstr(at, "name"), path = jstr(at, "path"), origin = jstr(at, "origin");
      if (!version_name(name)) f.fail("name", "must be three numbers joined by dots");
      else if (count_of(path, "%d") != 1) f.fail("path", "must hold exactly one %d");
      else if (path[0] != '/') f.fail("path", "must start with /");
      else if (jstr(at, "manifest").rfind('/', 0) != 0) f.fail("manifest", "must start with /");
      else if (origin.rfind("https://", 0) != 0 || origin.size() <= 8 || origin.back() == '/')
        f.fail("origin", "must be an https:// address without a trailing /");
    });
    return t;
  }();
  return t;
}

}  // namespace

// With the path "/a/%d.apk" and code 42 this gives "/a/42.apk".
std::string Release::package_path(int64_t c) const {
  std::string out = path;
  size_t at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(c));
  return out;
}

std::string Release::check(const json& doc) { return release_table().check(doc); }

Release Release::read(const json& doc) {
  Release r;
  release_table().fill(r, doc);
  return r;
}

const char* Updates::name_of(State s) {
  switch (s) {
    case State::IDLE: return "idle";
    case State::CHECKING: return "checking";
    case State::CURRENT: return "current";
    case State::AVAILABLE: return "available";
    case State::DOWNLOADING: return "downloading";
    case State::RETRY_DOWNLOAD: return "retry_download";
    case State::READY: return "ready";
    case State::SETTINGS: return "settings";
    case State::INSTALLER: return "installer";
    case State::ERROR: return "error";
  }
  return "idle";
}

Updates::Updates() {
  now_ms = [] { return os::ticks_ms(); };
}

// The thread is stopped before the members are destroyed. A partial file can stay behind; on
// Android the next attach() deletes it.
Updates::~Updates() { worker_.stop(); }

void Updates::attach(const Release& release, const std::string& platform_name, Device& dev) {
  version = release;
  platform = platform_name;
  device = &dev;
  endpoint = web() ? dev.page_origin() : release.origin;
  if (!android()) return;
  activity = dev.activity();
  installer_link = dev.installer();
  // Returning here leaves `directory` empty, which verified() and the clean-up code take to mean
  // that there is no folder.
  if (!activity || !installer_link) return;
  directory = usable_folder(installer_link->directory(*activity));
  // A partial download never outlives the run that made it.
  if (!directory.empty()) files::remove(part_path());
}

// Changing the public `endpoint` affects the web and desktop only; Android keeps to the release's
// own origin for both manifest and package.
std::string Updates::origin() const { return android() ? version.origin : endpoint; }

void Updates::enter(State s, const std::string& text) {
  state = s;
  message = text;
}

void Updates::check() {
  // Has to come before the lines below, because cancel() sets the state to IDLE. Clearing `info`
  // also makes verified() fail until a new manifest is accepted, but `stamp_` is kept: if that
  // manifest names the same digest, the package need not be hashed again.
  cancel();
  info = json();
  state = State::CHECKING;
  message = "正在查看地面站的版本…";
  HttpRequest req;
  // The clock value changes the address from one check to the next, so a cached reply does not
  // answer it.
  req.url = origin() + version.manifest + "?check=" + std::to_string(now());
  req.timeout = CHECK_TIMEOUT_MS / 1000.0;
  req.max_bytes = MANIFEST_LIMIT;
  req.ca_file = ca_file;
  if (req.url.rfind("https://", 0) != 0) {
    os::log_warning("the update origin is not https, so it is not asked: " + origin());
    return enter(State::ERROR, OFFLINE);
  }
  // Set before the request starts, so that the callback finds its job and generation even if it
  // runs at once.
  begin(Job::CHECK);
  uint64_t mine = generation_;
  bool started = http_.start(req, [this, mine](const HttpReply& r) {
    // A reply to a check that was cancelled or replaced since is not ours to act on.
    if (mine != generation_ || job_ != Job::CHECK) return;
    job_ = Job::NONE;
    if (state == State::CHECKING) checked(r);
  });
  if (!started) {
    job_ = Job::NONE;
    enter(State::ERROR, OFFLINE);
  }
}

// `serial_` only counts up and cancel() sets `generation_` to 0. If check 1 is cancelled and check
// 2 started, a late reply carrying 1 meets 2 and is dropped.
void Updates::begin(Job job, uint64_t worker_job) {
  job_ = job;
  generation_ = ++serial_;
  worker_job_ = worker_job;
}

void Updates::cancel() {
  // Remembered because `job_` is cleared before the clean-up. Only a download writes the partial
  // file; a cancelled digest was reading the finished package, which stays.
  Job was = job_;
  http_.cancel();
  // Stopped and joined first: only then is nothing writing the partial file.
  worker_.stop();
  job_ = Job::NONE;
  generation_ = 0;
  worker_job_ = 0;
  if (was == Job::DOWNLOAD && !directory.empty()) files::remove(part_path());
  state = State::IDLE;
}

// Carries on from the current state. The two states that break go on to the platform steps below,
// and those not listed do nothing.
void Updates::act() {
  switch (state) {
    case State::AVAILABLE:
    case State::RETRY_DOWNLOAD:
      break;
    case State::READY:
    case State::SETTINGS:
    case State::INSTALLER:
      return install();
    case State::ERROR:
      return check();
    default:
      return;
  }
  if (web()) {
    if (device) device->replace_location("/castle/?refresh=" + std::to_string(int64_t(device->browser_time_ms())));
    return;
  }
  // A desktop has nothing to install, so its button asks for the manifest again.
  if (!android()) return check();
  if (!installer_link || !activity) return enter(State::ERROR, "当前平台无法打开安卓安装器。");
  // Asked again on each attempt, and before apk_path() is used, since that path is built from
  // `directory`.
  directory = usable_folder(installer_link->directory(*activity));
  if (directory.empty()) return enter(State::ERROR, "写入手机存储失败。");
  if (!info.is_object()) return check();
  if (verified(apk_path())) {
    enter(State::READY, "校验通过，请确认安装。");
    return install();
  }
  // A package of the right size from an earlier run is hashed on the worker before it is trusted.
  if (files::size(apk_path()) == jint(info, "bytes")) {
    // An id of 0 means the worker did not start, and control falls through to a full download. The
    // progress fields are reset so that the watchdog counts its stall time from now.
    if (uint64_t id = worker_.start_digest(apk_path())) {
      begin(Job::DIGEST, id);
      state = State::DOWNLOADING;
      last_percent = -1;
      last_bytes = 0;
      last_progress = now();
      message = "正在校验已下载的安装包…";
      return;
    }
  }
  start_download();
}

void Updates::start_download() {
  // The stamp goes first, so an older package can't pass verified() while its replacement is on
  // the way.
  forget_package();
  TransferRequest req;
  // The manifest's `apk` equals this path (a rule), so the address holds nothing but the checked code.
  req.url = origin() + version.package_path(jint(info, "code"));
  // An unencoded body keeps the received bytes comparable with the manifest's size, which serves
  // as limit, progress total and final check.
  req.headers = {"Accept-Encoding: identity"};
  req.body_limit = jint(info, "bytes");
  req.file = part_path();
  req.ca_file = ca_file;
  uint64_t id = worker_.start(req);
  if (!id) {
    files::remove(part_path());
    return enter(State::RETRY_DOWNLOAD, "无法连接下载站，请重试。");
  }
  // Recording the id after the start loses nothing: results are collected in process(), which runs
  // later.
  begin(Job::DOWNLOAD, id);
  state = State::DOWNLOADING;
  last_percent = -1;
  last_bytes = 0;
  last_progress = now();
  message = "正在下载…";
}

void Updates::install() {
  // Checked again on each call, because the user may return from the system settings much later
  // and the file may have changed. A failure leads to a new download.
  if (!verified(apk_path())) return enter(State::RETRY_DOWNLOAD, "文件已失效，请重新下载。");
  if (!installer_link || !activity) return enter(State::ERROR, "当前平台无法打开安卓安装器。");
  std::string answer = installer_link->install(*activity, jint(info, "code"));
  // Pressing the button again in this state comes back through act() to install(). An answer not
  // listed here ends in the general error below.
  if (answer == "settings") return enter(State::SETTINGS, "在系统设置中允许此来源后返回\n再点下方的打开系统安装");
  if (answer == "installer") return enter(State::INSTALLER, "请在安卓系统窗口确认更新。");
  if (answer == "identity" || answer == "signature") return enter(State::ERROR, "应用版本或签名校验未通过，已停止安装。");
  enter(State::ERROR, "安卓未能安装这个更新，请重新检查。");
}

// IDLE, CURRENT and ERROR start a new check, the busy states cancel, and the rest go to act().
// label() names these same actions, so change the two together.
void Updates::press_action() {
  if (state == State::CHECKING || state == State::DOWNLOADING) return cancel();
  if (state == State::IDLE || state == State::CURRENT || state == State::ERROR) return check();
  act();
}

std::string Updates::label() const {
  switch (state) {
    case State::CHECKING: return "取消检查";
    case State::DOWNLOADING: return "取消下载";
    case State::IDLE:
    case State::CURRENT: return "检查更新";
    case State::AVAILABLE: return web() ? "刷新到新版" : android() ? "下载新版" : "重新检查";
    case State::RETRY_DOWNLOAD: return "重新下载";
    case State::READY:
    case State::SETTINGS:
    case State::INSTALLER: return "打开系统安装";
    case State::ERROR: return "重新检查";
  }
  return "检查更新";
}

void Updates::open_download_page() {
  std::string url = version.download_page();
  bool opened = open_browser ? open_browser(url) : os::open_url(url);
  if (opened) return;
  size_t scheme = url.find("://");
  enter(State::ERROR, "请用浏览器打开\n" + (scheme == std::string::npos ? url : url.substr(scheme + 3)));
}

namespace {

bool stat_of(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode); }

// Seconds are widened to 64 bits before multiplying, so a 32-bit time type can't overflow: 2 s and
// 5 ns give 2000000005.
int64_t mtime_ns(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

}  // namespace

// Call this only once the file's digest has matched: it copies the manifest's SHA-256 into the
// stamp without hashing anything.
void Updates::remember_package(const std::string& path) {
  struct stat st;
  if (!stat_of(path, st)) return forget_package();
  stamp_ = Stamp{int64_t(st.st_size), uint64_t(st.st_ino), uint64_t(st.st_dev), mtime_ns(st), lower(jstr(info, "sha256"))};
}

// A replaced file differs in inode, one rewritten in place in modification time. Comparing the
// stamp's digest with the current manifest rejects a package left from another release, even one
// of equal size.
bool Updates::verified(const std::string& path) const {
  if (!stamp_ || !info.is_object() || directory.empty()) return false;
  struct stat st;
  if (!stat_of(path, st)) return false;
  return int64_t(st.st_size) == jint(info, "bytes") && int64_t(st.st_size) == stamp_->size &&
         uint64_t(st.st_ino) == stamp_->inode && uint64_t(st.st_dev) == stamp_->device &&
         mtime_ns(st) == stamp_->mtime_ns && stamp_->sha256 == lower(jstr(info, "sha256"));
}

std::string Updates::manifest_fault(const json& d, const Release& release) {
  if (!d.is_object()) return "not an object";
  // Presence is tested first because operator[] on a const json must not be given a missing key.
  for (const char* key : {"package", "code", "name", "bytes", "sha256", "apk"})
    if (!d.contains(key)) return std::string("no ") + key;
  const json& package = d["package"];
  if (!package.is_string() || package.get_ref<const std::string&>() != release.package) return "package";
  if (!whole_in(d["code"], 1, 2100000000)) return "code";
  const json& name = d["name"];
  if (!name.is_string()) return "name";
  const std::string& n = name.get_ref<const std::string&>();
  if (n.size() > 22 || n.find('\n') != std::string::npos || !version_name(n)) return "name";
  if (!whole_in(d["bytes"], 1024, 524288000)) return "bytes";
  if (!hex64(d["sha256"])) return "sha256";
  const json& apk = d["apk"];
  // The package path must be the one built from the manifest's code, so a manifest can't point to
  // another file. The cast is in range because the code was checked above.
  if (!apk.is_string() || apk.get_ref<const std::string&>() != release.package_path(int64_t(d["code"].get<double>())))
    return "apk";
  return "";
}

// Needs a manifest that passed manifest_fault(). For a running code of 12, 11 gives -1, 13 gives
// 1, and 12 gives 0 only under the same name.
int Updates::compare(const json& manifest, const Release& release) {
  int64_t code = int64_t(manifest["code"].get<double>());
  if (code < release.code) return -1;
  if (code == release.code) return jstr(manifest, "name") == release.name ? 0 : -1;
  return 1;
}

void Updates::process(double) {
  if (job_ == Job::CHECK) return http_.poll();
  if (job_ == Job::NONE) return;
  if (auto r = worker_.take()) {
    Job job = job_;
    // A result of a job that was cancelled or replaced since is not ours to act on.
    if (r->job != worker_job_) return;
    // Cleared before the handler runs, because digested() may start a download whose new job would
    // otherwise be wiped.
    job_ = Job::NONE;
    worker_job_ = 0;
    if (state != State::DOWNLOADING) return;
    if (job == Job::DOWNLOAD) return downloaded(*r);
    if (job == Job::DIGEST) return digested(*r);
    return;
  }
  watchdog();
}

void Updates::checked(const HttpReply& r) {
  if (!r.ok || r.status != 200) {
    if (!r.error.empty()) os::log_warning("update check failed: " + r.error);
    return enter(State::ERROR, OFFLINE);
  }
  Reading read = read_manifest(r.body, version, platform);
  if (read.state == State::AVAILABLE || read.state == State::CURRENT) info = std::move(read.info);
  enter(read.state, read.message);
  if (read.state == State::CURRENT) {
    // With the current build running, a downloaded package has no further use. The test for an
    // empty folder avoids a path in the root directory.
    if (!directory.empty()) files::remove(apk_path());
    forget_package();
  }
}

// Depends on its arguments alone. `out` starts as ERROR, so the early returns need only a message.
Updates::Reading Updates::read_manifest(const std::string& body, const Release& release, const std::string& platform) {
  Reading out;
  json d = parse_json(body);
  if (!valid_manifest(d, release)) {
    out.message = "地面站版本信息不完整，请稍后重试。";
    return out;
  }
  int order = compare(d, release);
  if (order < 0) {
    out.message = "更新站的版本不匹配，请稍后重试。";
    return out;
  }
  if (order == 0) {
    out.state = State::CURRENT;
    out.message = "已是最新版本 v" + release.name;
  } else {
    out.state = State::AVAILABLE;
    out.message = "发现新版 v" + jstr(d, "name");
    if (platform == "Android") {
      // Rounds up to whole megabytes: 12000000 bytes give 12 and 12000001 give 13.
      int64_t mb = (jint(d, "bytes") + 999999) / 1000000;
      out.message += "\n约 " + std::to_string(mb) + " MB，覆盖安装会保留进度";
    } else if (platform != "Web") {
      out.message += "\n安卓新版可在官网下载";
    }
  }
  out.info = std::move(d);
  return out;
}

void Updates::downloaded(const TransferResult& r) {
  if (!r.ok || r.status != 200) {
    if (!r.error.empty()) os::log_warning("update download failed: " + r.error);
    files::remove(part_path());
    return enter(State::RETRY_DOWNLOAD, "安装包下载中断，请重试。");
  }
  int64_t bytes = jint(info, "bytes");
  // The size on disk is compared as well as the worker's count and digest, so a file that was not
  // written in full is caught.
  if (r.bytes != bytes || r.sha256 != lower(jstr(info, "sha256")) || files::size(part_path()) != bytes) {
    files::remove(part_path());
    // ERROR makes the next press fetch the manifest again, whereas RETRY_DOWNLOAD above repeats
    // the download with the one at hand.
    return enter(State::ERROR, "安装包校验未通过，请重新下载。");
  }
  files::remove(apk_path());
  if (!files::rename(part_path(), apk_path())) {
    files::remove(part_path());
    return enter(State::ERROR, "手机存储空间不足，请重试。");
  }
  // Stamped after the rename, since install() verifies the file under its final name.
  remember_package(apk_path());
  enter(State::READY, "校验通过，请确认安装。");
  install();
}

void Updates::digested(const TransferResult& r) {
  if (r.ok && r.bytes == jint(info, "bytes") && r.sha256 == lower(jstr(info, "sha256"))) {
    remember_package(apk_path());
    enter(State::READY, "校验通过，请确认安装。");
    return install();
  }
  // A package that does not match is replaced by a fresh download without showing an error.
  files::remove(apk_path());
  start_download();
}

// Runs on frames where the worker has no result yet. A stall needs more than 90000 ms without a
// new byte: with last progress at 100000 it is declared at 190001, not at 190000. Testing `t >
// last_progress` first keeps the unsigned subtraction from wrapping.
void Updates::watchdog() {
  int64_t got = worker_.received();
  uint64_t t = now();
  if (got != last_bytes) {
    last_bytes = got;
    last_progress = t;
  } else if (t > last_progress && t - last_progress > STALL_MS) {
    bool download = job_ == Job::DOWNLOAD;
    worker_.stop();
    job_ = Job::NONE;
    generation_ = 0;
    worker_job_ = 0;
    if (download) files::remove(part_path());
    return enter(State::RETRY_DOWNLOAD, "网络长时间没有传输，请重新下载。");
  }
  // The minimum of 1 rules out a division by zero. The message is rebuilt only when the percentage
  // changes, and a digest keeps the text it started with.
  int64_t bytes = std::max<int64_t>(1, jint(info, "bytes"));
  int percent = int(std::clamp<double>(std::round(100.0 * double(got) / double(bytes)), 0, 100));
  if (percent != last_percent) {
    last_percent = percent;
    if (job_ == Job::DOWNLOAD) message = "正在下载新版…  " + std::to_string(percent) + "%";
  }
}

}  // namespace qv
