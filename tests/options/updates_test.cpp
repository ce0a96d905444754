// The self-updater against a loopback HTTPS service, a fake installer and a fake clock.
#include "options/updates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "fake_device.h"
#include "platform/files.h"
#include "update_server.h"

namespace qv {
namespace {

using test::FakeDevice;
using test::TempDir;
using test::UpdateServer;
using State = Updates::State;

// The running build in these tests is 0.9.0 with code 90, so a manifest with code 91 is newer and
// one with code 80 is older. Only the origin varies: tests that make requests pass the loopback
// server's address, and the pure rule tests pass a host they do not contact.
Release release_at(const std::string& origin) {
  Release r;
  r.name = "0.9.0";
  r.code = 90;
  r.package = "org.fernhollow.quorvane";
  r.manifest = "/castle/update.json";
  r.path = "/castle/quorvane-%d.apk";
  r.origin = origin;
  return r;
}

// A xorshift generator with a fixed seed gives the same bytes on every run, so a failure can be
// repeated. The seed must not be 0, because a zero state stays zero and the whole package would be
// zero bytes.
std::string package_bytes(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 2463534242u;
  for (char& c : s) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = char(x & 0xff);
  }
  return s;
}

// Builds a manifest that agrees with the package and with itself: size and digest come from the
// bytes, and the apk path is built from the code. The bytes go through a temporary file because
// the digest helper takes a path; the folder is removed on return.
json manifest_for(const std::string& package, int64_t code = 91, const std::string& name = "0.9.1") {
  TempDir d;
  test::write_file(d.file("p"), package);
  return json{{"package", "org.fernhollow.quorvane"},
              {"code", code},
              {"name", name},
              {"bytes", package.size()},
              {"sha256", Transfer::file_sha256(d.file("p"))},
              {"apk", "/castle/quorvane-" + std::to_string(code) + ".apk"}};
}

class UpdaterTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the updater, declared after the server, the folder
  // and the device, goes away while all three still exist.
  UpdateServer server;
  TempDir dir;
  FakeDevice device;
  Updates up;
  // The updater's time in milliseconds. It moves only when a test adds to it, so ninety seconds of
  // silence can be tested without waiting.
  uint64_t clock = 5000;
  std::string package = package_bytes(300000);
  std::vector<std::string> opened;

  void SetUp() override {
    // Without the certificate no HTTPS request could succeed. A fatal failure in SetUp makes gtest
    // skip the test body, so the log shows this one cause instead of many odd states.
    ASSERT_TRUE(test::TestCertificate::get().ok) << "the openssl tool could not make a test certificate";
    device.the_installer->folder = dir.path;
    server.package = package;
    server.manifest_body = manifest_for(package).dump();
    // Set before attach(), as each test that attaches relies on this certificate to reach the
    // loopback server.
    up.ca_file = test::TestCertificate::get().cert;
    up.now_ms = [this] { return clock; };
    up.open_browser = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
  }
  // Kept out of SetUp so that a test can first change the device or put files in the folder, which
  // attach() acts on.
  void attach(const std::string& platform) { up.attach(release_at(server.origin()), platform, device); }
  // Polls like the frame loop until `done` holds (real time, bounded).
  template <class F>
  bool pump(F done, double seconds = 15) {
    // The deadline uses the real steady clock, not the fake one, since the transfer runs in real
    // time. The condition is tested before each process() call, so one that already holds returns
    // true without polling.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      up.process(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Waits for a check or a download to end in any way, errors included, so callers still have to
  // test the state. If nothing is running it returns true at once, so the work must be started
  // first.
  bool settle() {
    return pump([&] { return up.state != State::CHECKING && up.state != State::DOWNLOADING; });
  }
  bool exists(const char* name) const { return std::filesystem::exists(dir.file(name)); }
};

// --- The manifest's six rules, each at its edge, and the version comparison ---

TEST(UpdateManifest, EachRuleAtItsEdge) {
  // The rules are checked on plain JSON without a server. The good manifest is asserted first, so
  // that a refusal further down comes from the changed field and not from the base.
  Release rel = release_at("https://example.invalid");
  json good = {{"package", "org.fernhollow.quorvane"}, {"code", 3},   {"name", "1.2.3"},
               {"bytes", 1024},                        {"sha256", std::string(64, 'a')},
               {"apk", "/castle/quorvane-3.apk"}};
  ASSERT_TRUE(Updates::valid_manifest(good, rel));
  struct Case {
    const char* key;
    json value;
    bool ok;
  };
  // Each row replaces one field of the good manifest. A whole number written as 3.0 counts as 3
  // and still fits the path quorvane-3.apk, while 3.5, a string and a boolean are refused. The
  // digest may use upper-case hex digits. The last two rows show that the path must be the one
  // filled in with this manifest's own code.
  const Case cases[] = {
      {"package", "org.fernhollow.other", false},
      {"package", 7, false},
      {"code", 3.0, true},
      {"code", 3.5, false},
      {"code", 0, false},
      {"code", "3", false},
      {"code", true, false},
      {"name", "1.2", false},
      {"name", "1.2.3\n", false},
      {"name", "1.2.3.4", false},
      {"name", "1..3", false},
      {"name", "v1.2.3", false},
      {"name", "1.2." + std::string(19, '3'), false},  // 23 characters
      {"name", "1.2." + std::string(18, '3'), true},   // 22 characters
      {"bytes", 1023, false},
      {"bytes", 524288000, true},
      {"bytes", 524288001, false},
      {"bytes", 2048.5, false},
      {"sha256", std::string(64, 'F'), true},
      {"sha256", std::string(63, 'a'), false},
      {"sha256", std::string(63, 'a') + "g", false},
      {"apk", "/castle/quorvane-4.apk", false},
      {"apk", "/castle/quorvane-%d.apk", false},
  };
  for (const Case& c : cases) {
    json m = good;
    m[c.key] = c.value;
    EXPECT_EQ(Updates::valid_manifest(m, rel), c.ok) << c.key << " = " << c.value.dump();
  }
  // The code's upper bound, with the path that goes with it.
  json top = good;
  top["code"] = 2100000000;
  top["apk"] = "/castle/quorvane-2100000000.apk";
  EXPECT_TRUE(Updates::valid_manifest(top, rel));
  // The path moves along with the code here too, so the refusal comes from the bound and not from
  // a path that disagrees.
  top["code"] = 2100000001;
  top["apk"] = "/castle/quorvane-2100000001.apk";
  EXPECT_FALSE(Updates::valid_manifest(top, rel));
  // None of the six fields is optional: leaving out any one refuses the manifest.
  for (const char* key : {"package", "code", "name", "bytes", "sha256", "apk"}) {
    json m = good;
    m.erase(key);
    EXPECT_FALSE(Updates::valid_manifest(m, rel)) << "without " << key;
  }
  // A root that is valid JSON but not an object is refused with false.
  EXPECT_FALSE(Updates::valid_manifest(json::array(), rel));
}

// The result is 1 for a newer manifest, 0 for the same build and -1 for anything that does not
// fit. Code 91 with the unchanged name 0.9.0 is newer, because the code decides. Code 90 with the
// name 0.9.1 gives -1, since one code cannot stand for two names.
TEST(UpdateManifest, VersionComparison) {
  Release rel = release_at("https://example.invalid");
  struct Case {
    int64_t code;
    const char* name;
    int order;
  } cases[] = {{89, "0.8.9", -1}, {89, "0.9.0", -1}, {90, "0.9.0", 0}, {90, "0.9.1", -1}, {91, "0.9.0", 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Updates::compare(json{{"code", c.code}, {"name", c.name}}, rel), c.order) << c.code << " " << c.name;
}

TEST(UpdateManifest, ThePackagePathIsFilledByReplacementNeverAsAFormat) {
  Release rel = release_at("https://example.invalid");
  // The other percent sequences would make a printf-style call read arguments that were not
  // passed. They must come out unchanged while %d alone becomes 42.
  rel.path = "/a%s/%x%%/q-%d.apk";
  EXPECT_EQ(rel.package_path(42), "/a%s/%x%%/q-42.apk");
}

TEST(UpdateManifest, ReleaseFileIsChecked) {
  // check() returns the text of the fault, and an empty string means the document is good. The
  // expected texts are compared in full, so rewording a message means changing this table.
  json good = {{"name", "0.9.0"},          {"code", 90},
               {"package", "org.fernhollow.quorvane"}, {"manifest", "/castle/update.json"},
               {"path", "/castle/quorvane-%d.apk"},   {"origin", "https://update.example"}};
  EXPECT_EQ(Release::check(good), "");
  struct Case {
    const char* key;
    json value;
    const char* fault;
  } cases[] = {
      {"origin", "http://update.example", "config/release.json: origin must be an https:// address without a trailing /"},
      {"path", "/castle/quorvane.apk", "config/release.json: path must hold exactly one %d"},
      {"path", "/castle/%d-%d.apk", "config/release.json: path must hold exactly one %d"},
      {"name", "0.9", "config/release.json: name must be three numbers joined by dots"},
      {"code", 0, "config/release.json: code must be at least 1"},
  };
  for (const Case& c : cases) {
    json doc = good;
    doc[c.key] = c.value;
    EXPECT_EQ(Release::check(doc), c.fault) << c.key;
  }
  json missing = good;
  missing.erase("origin");
  EXPECT_NE(Release::check(missing), "");
}

// --- Checking ---

TEST_F(UpdaterTest, DesktopChecksAndReports) {
  // press_action() changes the state before any process() call, so CHECKING and the cancel label
  // can be tested right after the press.
  attach("Linux");
  EXPECT_EQ(up.label(), "检查更新");
  up.press_action();
  EXPECT_EQ(up.state, State::CHECKING);
  EXPECT_EQ(up.label(), "取消检查");
  ASSERT_TRUE(settle());
  EXPECT_EQ(up.state, State::AVAILABLE);
  EXPECT_EQ(up.message, "发现新版 v0.9.1\n安卓新版可在官网下载");
  EXPECT_EQ(up.label(), "重新检查");
  // On a desktop the button only checks again; nothing is downloaded.
  up.press_action();
  ASSERT_TRUE(settle());
  // Two presses make exactly two manifest requests, so a finished check is neither reused nor
  // repeated by itself.
  EXPECT_EQ(server.manifest_hits, 2);
  EXPECT_EQ(server.package_hits, 0);
  up.open_download_page();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], server.origin() + "/m");
}

TEST_F(UpdaterTest, ReplyOutcomes) {
  // A reply that cannot be fetched properly and a reply that arrives but cannot be used have
  // different messages. The long body is 9002 bytes of valid JSON, so the connection message, not
  // the one for incomplete data, shows that its size stopped it. The 500 row carries a good
  // manifest, so the status alone decides.
  struct Case {
    const char* what;
    std::string body;
    int status;
    State state;
    std::string message;
  } cases[] = {
      {"same build", manifest_for(package, 90, "0.9.0").dump(), 200, State::CURRENT, "已是最新版本 v0.9.0"},
      {"same code, other name", manifest_for(package, 90, "0.9.9").dump(), 200, State::ERROR,
       "更新站的版本不匹配，请稍后重试。"},
      {"older", manifest_for(package, 80, "0.8.0").dump(), 200, State::ERROR, "更新站的版本不匹配，请稍后重试。"},
      {"broken", "{\"package\": ", 200, State::ERROR, "地面站版本信息不完整，请稍后重试。"},
      {"not utf-8", "{\"package\": \"\xff\"}", 200, State::ERROR, "地面站版本信息不完整，请稍后重试。"},
      {"longer than 8 KiB", std::string(9000, ' ') + "{}", 200, State::ERROR, "暂时联系不上更新站\n请检查网络，或打开官网下载"},
      {"status 500", manifest_for(package).dump(), 500, State::ERROR, "暂时联系不上更新站\n请检查网络，或打开官网下载"},
  };
  attach("Linux");
  for (const Case& c : cases) {
    // The server's handler reads these members on its own thread, so they are changed only between
    // checks. One updater runs through all rows, which also shows that an error does not block the
    // next check.
    server.manifest_body = c.body;
    server.manifest_status = c.status;
    up.check();
    ASSERT_TRUE(settle()) << c.what;
    EXPECT_EQ(up.state, c.state) << c.what;
    EXPECT_EQ(up.message, c.message) << c.what;
  }
}

TEST_F(UpdaterTest, ARedirectIsNotFollowed) {
  // The redirect target serves the same good manifest, so following it would end in AVAILABLE. The
  // hit count covers only the first path: 1 means that it was asked once and not retried.
  server.redirect_manifest = true;
  attach("Linux");
  up.check();
  ASSERT_TRUE(settle());
  EXPECT_EQ(up.state, State::ERROR);
  EXPECT_EQ(up.message, "暂时联系不上更新站\n请检查网络，或打开官网下载");
  EXPECT_EQ(server.manifest_hits, 1);
}

TEST_F(UpdaterTest, PlainHttpIsRefusedAndTlsIsVerified) {
  Release plain = release_at("http://127.0.0.1:" + std::to_string(server.port));
  up.attach(plain, "Linux", device);
  up.check();
  // The state is tested without process(), so check() itself must refuse the address.
  EXPECT_EQ(up.state, State::ERROR);  // refused before any request
  EXPECT_EQ(server.manifest_hits, 0);
  // Without the test certificate among the trusted ones the loopback service is refused.
  up.ca_file = "";
  up.attach(release_at(server.origin()), "Linux", device);
  up.check();
  ASSERT_TRUE(settle());
  EXPECT_EQ(up.state, State::ERROR);
  // The handshake fails before an HTTP request is sent, so the handler still has not run.
  EXPECT_EQ(server.manifest_hits, 0);
}

TEST_F(UpdaterTest, WebBuildReloadsThePage) {
  // The release names a host that cannot be reached, and the page's own origin must take its
  // place. The check can succeed only if the web build uses the device's origin.
  device.origin = server.origin();
  up.attach(release_at("https://update.example.invalid"), "Web", device);
  EXPECT_EQ(up.endpoint, server.origin());
  up.press_action();
  ASSERT_TRUE(settle());
  EXPECT_EQ(up.state, State::AVAILABLE);
  EXPECT_EQ(up.message, "发现新版 v0.9.1");
  EXPECT_EQ(up.label(), "刷新到新版");
  // In a browser the new version comes from loading the page again, so the second press navigates
  // and starts no download.
  up.press_action();
  ASSERT_EQ(device.locations.size(), 1u);
  EXPECT_EQ(device.locations[0], "/castle/?refresh=1767225600123");
}

// --- The Android download ---

TEST_F(UpdaterTest, AndroidDownloadsVerifiesAndInstalls) {
  attach("Android");
  EXPECT_EQ(up.directory, dir.path);
  up.check();
  ASSERT_TRUE(settle());
  ASSERT_EQ(up.state, State::AVAILABLE);
  // The package has 300000 bytes, well under half a megabyte, yet the message says about 1 MB
  // instead of 0.
  EXPECT_EQ(up.message, "发现新版 v0.9.1\n约 1 MB，覆盖安装会保留进度");
  EXPECT_EQ(up.label(), "下载新版");
  up.press_action();
  EXPECT_EQ(up.state, State::DOWNLOADING);
  EXPECT_EQ(up.label(), "取消下载");
  ASSERT_TRUE(settle());
  // Identity asks for the bytes without compression, so that what arrives can be compared with the
  // size in the manifest.
  EXPECT_EQ(server.last_accept_encoding, "identity");
  EXPECT_EQ(up.state, State::INSTALLER);
  EXPECT_EQ(up.message, "请在安卓系统窗口确认更新。");
  // The installer is called once, with the code from the manifest and not the running build's 90.
  EXPECT_EQ(device.the_installer->installs, std::vector<int64_t>{91});
  // The bytes are collected in update.part, and only a verified package is left as update.apk.
  EXPECT_FALSE(exists("update.part"));
  EXPECT_EQ(test::read_file(dir.file("update.apk")), package);
  EXPECT_EQ(up.label(), "打开系统安装");
}

TEST_F(UpdaterTest, EachInstallerAnswer) {
  struct Case {
    const char* answer;
    State state;
    const char* message;
  } cases[] = {
      {"settings", State::SETTINGS, "在系统设置中允许此来源后返回\n再点下方的打开系统安装"},
      {"installer", State::INSTALLER, "请在安卓系统窗口确认更新。"},
      {"identity", State::ERROR, "应用版本或签名校验未通过，已停止安装。"},
      {"signature", State::ERROR, "应用版本或签名校验未通过，已停止安装。"},
      {"", State::ERROR, "安卓未能安装这个更新，请重新检查。"},
  };
  attach("Android");
  up.check();
  ASSERT_TRUE(settle());
  // The first answer is "settings" because it leaves the updater holding a verified package, which
  // the table then offers to the installer again and again.
  device.the_installer->answer = "settings";
  up.press_action();
  ASSERT_TRUE(settle());
  ASSERT_EQ(up.state, State::SETTINGS);
  // install() is called directly, so each row starts from the state the row before it left. A
  // refusal must not spoil the package, as later rows and the presses after the loop still use it.
  for (const Case& c : cases) {
    device.the_installer->answer = c.answer;
    up.install();
    EXPECT_EQ(up.state, c.state) << c.answer;
    EXPECT_EQ(up.message, c.message) << c.answer;
  }
  // "settings" keeps the verified package: the next press installs without downloading again.
  device.the_installer->answer = "settings";
  up.install();
  device.the_installer->answer = "installer";
  up.press_action();
  EXPECT_EQ(up.state, State::INSTALLER);
  // One package request covers every install in this test.
  EXPECT_EQ(server.package_hits, 1);
}

TEST_F(UpdaterTest, APackageChangedAfterVerificationIsNotInstalled) {
  attach("Android");
  up.check();
  ASSERT_TRUE(settle());
  device.the_installer->answer = "settings";
  up.press_action();
  ASSERT_TRUE(settle());
  std::string other = package;
  // One flipped bit keeps the size the same, so only a fresh digest just before installing can
  // notice the change.
  other[10] ^= 1;
  test::write_file(dir.file("update.apk.new"), other);
  // The rename puts a different file under the same name in one step, as another program could do
  // between the check and the press.
  std::filesystem::rename(dir.file("update.apk.new"), dir.file("update.apk"));
  up.press_action();
  EXPECT_EQ(up.state, State::RETRY_DOWNLOAD);
  EXPECT_EQ(up.message, "文件已失效，请重新下载。");
  // The one recorded call is the earlier one answered with "settings". The second press must stop
  // before it reaches the installer.
  EXPECT_EQ(device.the_installer->installs.size(), 1u);
}

TEST_F(UpdaterTest, AVerifiedPackageFromAnEarlierRunIsHashedAgainAndReused) {
  // The file is in place before attach(), as if an earlier run had left it there. The size and
  // digest in the new manifest decide whether it can be used.
  test::write_file(dir.file("update.apk"), package);
  attach("Android");
  up.check();
  ASSERT_TRUE(settle());
  up.press_action();
  ASSERT_TRUE(settle());
  EXPECT_EQ(up.state, State::INSTALLER);
  EXPECT_EQ(server.package_hits, 0);
  // One of the right size but other bytes is downloaded anew.
  std::string other = package;
  other[0] ^= 1;
  test::write_file(dir.file("update.apk"), other);
  // A second updater plays the next run of the program, with the same server and folder. It needs
  // its own certificate path, and its own polling loops because settle() drives only the fixture's
  // updater.
  Updates again;
  again.ca_file = up.ca_file;
  again.attach(release_at(server.origin()), "Android", device);
  again.check();
  // The check and the download share this one deadline of 15 seconds.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  auto busy = [&] { return again.state == State::CHECKING || again.state == State::DOWNLOADING; };
  while (busy() && std::chrono::steady_clock::now() < until) again.process(0);
  again.press_action();
  while (busy() && std::chrono::steady_clock::now() < until) again.process(0);
  EXPECT_EQ(again.state, State::INSTALLER);
  // The first updater used the file on disk, so this single request belongs to the second one, and
  // its download replaced the bad file.
  EXPECT_EQ(server.package_hits, 1);
  EXPECT_EQ(test::read_file(dir.file("update.apk")), package);
}

TEST_F(UpdaterTest, BadDownloads) {
  struct Case {
    const char* what;
    UpdateServer::Package mode;
    State state;
    const char* message;
  } cases[] = {
      {"a flipped byte", UpdateServer::Package::FLIPPED, State::ERROR, "安装包校验未通过，请重新下载。"},
      {"a longer body", UpdateServer::Package::LONGER, State::RETRY_DOWNLOAD, "安装包下载中断，请重试。"},
  };
  attach("Android");
  for (const Case& c : cases) {
    server.mode = c.mode;
    up.check();
    ASSERT_TRUE(settle()) << c.what;
    up.press_action();
    ASSERT_TRUE(settle()) << c.what;
    EXPECT_EQ(up.state, c.state) << c.what;
    EXPECT_EQ(up.message, c.message) << c.what;
    // Neither failure may leave a file behind, since a later run could take update.apk for a
    // finished package, and the installer must not have been called.
    EXPECT_FALSE(exists("update.part")) << c.what;
    EXPECT_FALSE(exists("update.apk")) << c.what;
    EXPECT_TRUE(device.the_installer->installs.empty()) << c.what;
  }
  EXPECT_EQ(up.label(), "重新下载");
}

TEST_F(UpdaterTest, AStallPastNinetySecondsEndsTheDownload) {
  server.mode = UpdateServer::Package::STALL;
  attach("Android");
  up.check();
  ASSERT_TRUE(settle());
  up.press_action();
  // Half the package arrives, then nothing more.
  ASSERT_TRUE(pump([&] { return up.last_bytes == int64_t(package.size() / 2); }));
  EXPECT_EQ(up.message, "正在下载新版…  50%");
  // The server sends 150000 of 300000 bytes, which is 50 percent.
  EXPECT_EQ(up.last_percent, 50);
  // The clock has stood at 5000 since the start, so it now reads 95000 and the silence is exactly
  // 90000 ms. One more millisecond passes the limit. process() is given 0, so the stall is
  // measured with now_ms and not with frame time.
  clock += 90000;
  up.process(0);
  EXPECT_EQ(up.state, State::DOWNLOADING);  // exactly 90 s is not yet a stall
  clock += 1;
  up.process(0);
  EXPECT_EQ(up.state, State::RETRY_DOWNLOAD);
  EXPECT_EQ(up.message, "网络长时间没有传输，请重新下载。");
  EXPECT_FALSE(exists("update.part"));
}

TEST_F(UpdaterTest, CancelMidDownloadStopsFirstAndDropsTheStaleCompletion) {
  server.mode = UpdateServer::Package::STALL;
  attach("Android");
  up.check();
  ASSERT_TRUE(settle());
  up.press_action();
  ASSERT_TRUE(pump([&] { return up.last_bytes > 0; }));
  EXPECT_TRUE(exists("update.part"));
  // The generation tells one transfer from the next. Cancelling must change it, so that a
  // completion still on its way no longer matches.
  uint64_t before = up.generation();
  up.press_action();  // "取消下载"
  // Cancelling takes effect within the press: the state and the file are tested before process()
  // runs again.
  EXPECT_EQ(up.state, State::IDLE);
  EXPECT_FALSE(exists("update.part"));
  EXPECT_NE(up.generation(), before);
  // Nothing of the cancelled transfer comes back later.
  server.release();
  // The release wakes the server's stalled reply. About 100 ms of polling then gives a late
  // completion the chance to arrive, and it must change neither the state nor the folder.
  for (int i = 0; i < 50; ++i) {
    up.process(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(up.state, State::IDLE);
  EXPECT_FALSE(exists("update.part"));
  // A new check right away is answered by its own reply.
  server.mode = UpdateServer::Package::WHOLE;
  up.check();
  ASSERT_TRUE(settle());
  EXPECT_EQ(up.state, State::AVAILABLE);
}

TEST_F(UpdaterTest, StartUpRemovesALeftoverPartAndCurrentRemovesAnOldPackage) {
  test::write_file(dir.file("update.part"), "half a package");
  test::write_file(dir.file("update.apk"), package);
  attach("Android");
  // A partial download is useless to a new run and goes at once. The finished package stays,
  // because only a manifest can tell whether it is still wanted.
  EXPECT_FALSE(exists("update.part"));
  EXPECT_TRUE(exists("update.apk"));
  server.manifest_body = manifest_for(package, 90, "0.9.0").dump();
  up.check();
  ASSERT_TRUE(settle());
  EXPECT_EQ(up.state, State::CURRENT);
  // The manifest now names the running build, 0.9.0 with code 90, so there is nothing left to
  // install and the old package is removed.
  EXPECT_FALSE(exists("update.apk"));
}

TEST_F(UpdaterTest, AndroidWithoutInstallerOrFolder) {
  // The check needs no storage and still succeeds. The missing folder matters only when the
  // download is about to start.
  device.the_installer->folder = "";
  attach("Android");
  up.check();
  ASSERT_TRUE(settle());
  up.press_action();
  EXPECT_EQ(up.state, State::ERROR);
  EXPECT_EQ(up.message, "写入手机存储失败。");
  // A folder that is not absolute counts as none.
  device.the_installer->folder = "relative/folder";
  up.check();
  ASSERT_TRUE(settle());
  up.press_action();
  EXPECT_EQ(up.message, "写入手机存储失败。");

  // Having no installer at all is a different case from having no folder, with its own message.
  // The device is declared before the updater that uses it, so it is destroyed after it.
  FakeDevice bare;
  bare.the_installer = nullptr;
  Updates lone;
  lone.ca_file = up.ca_file;
  lone.attach(release_at(server.origin()), "Android", bare);
  lone.check();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (lone.state == State::CHECKING && std::chrono::steady_clock::now() < until) lone.process(0);
  lone.press_action();
  EXPECT_EQ(lone.state, State::ERROR);
  EXPECT_EQ(lone.message, "当前平台无法打开安卓安装器。");
}

TEST_F(UpdaterTest, ABrowserThatCannotOpenLeavesTheAddress) {
  attach("Linux");
  up.open_browser = [](const std::string&) { return false; };
  up.open_download_page();
  EXPECT_EQ(up.state, State::ERROR);
  EXPECT_EQ(up.message, "请用浏览器打开\n127.0.0.1:" + std::to_string(server.port) + "/m");
}

}  // namespace
}  // namespace qv
