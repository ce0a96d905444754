// The options screen, opened from the title as a player would:
//   options                 the Sound page
//   options_language        the Language page
//   options_update          the Update page on a desktop, before a check
//   options_update_<state>  the Update page on Android in each of the updater's states
//   options_history         the exit-history panel over the Update page (Android)
#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {
namespace {

using State = Updates::State;

// The page is set after options() so that opening the menu cannot replace the choice.
void open_options(Quorvane& root, int page) {
  root.state = Screen::TITLE;
  root.options();
  root.menu.page = page;
}

// An Android build, as far as the screen can tell, with a manifest of a newer build.
void as_android(Quorvane& root) {
  // Fakes only what the screen reads: the platform name, the diagnostics switch and a manifest.
  // The updater's state is left alone, so callers that want a particular one set it afterwards.
  root.updater->platform = "Android";
  root.diag.enabled = true;
  // The code is the running build's plus 1, which makes the manifest newer whatever the current
  // build is, and the apk path is built from that same number. The digest is a filler of 64 hex
  // digits, the length of a SHA-256.
  root.updater->info = json{{"package", root.updater->version.package},
                            {"code", root.updater->version.code + 1},
                            {"name", "0.9.1"},
                            {"bytes", 48213504},
                            {"sha256", std::string(64, 'a')},
                            {"apk", root.updater->version.package_path(root.updater->version.code + 1)}};
}

// One updater state to picture: name completes the scenario's name, and the other three are copied
// into the updater as they stand, so the message is assigned in Chinese whatever --lang says.
struct Shown {
  const char* name;
  State state;
  const char* message;
  int percent;
};

// Only the downloading row has a percentage, and its 62 repeats the figure in the message, so
// change both together; the other rows hold -1.
const Shown SHOWN[] = {
    {"idle", State::IDLE, "", -1},
    {"checking", State::CHECKING, "正在查看地面站的版本…", -1},
    {"current", State::CURRENT, "已是最新版本 v0.9.0", -1},
    {"available", State::AVAILABLE, "发现新版 v0.9.1\n约 49 MB，覆盖安装会保留进度", -1},
    {"downloading", State::DOWNLOADING, "正在下载新版…  62%", 62},
    {"retry_download", State::RETRY_DOWNLOAD, "网络长时间没有传输，请重新下载。", -1},
    {"ready", State::READY, "校验通过，请确认安装。", -1},
    {"settings", State::SETTINGS, "在系统设置中允许此来源后返回\n再点下方的打开系统安装", -1},
    {"installer", State::INSTALLER, "请在安卓系统窗口确认更新。", -1},
    {"error", State::ERROR, "暂时联系不上更新站\n请检查网络，或打开官网下载", -1},
};

// Twenty frames at 1/60 s give the screen a third of a second before the capture.
ScenarioEntry sound_entry("options", Scenario{[](Quorvane& root) { open_options(root, 0); }, 20});
ScenarioEntry language_entry("options_language", Scenario{[](Quorvane& root) { open_options(root, 1); }, 20});
ScenarioEntry update_entry("options_update", Scenario{[](Quorvane& root) { open_options(root, 2); }, 20});

// Registers a scenario per row of SHOWN from its constructor, which runs during static
// initialisation. A new row therefore needs no other code, but its name must be unique, as a
// repeat would overwrite the earlier entry.
struct UpdateEntries {
  UpdateEntries() {
    for (const Shown& s : SHOWN)
      scenarios()[std::string("options_update_") + s.name] = Scenario{[s](Quorvane& root) {
                                                                        open_options(root, 2);
                                                                        as_android(root);
                                                                        root.updater->state = s.state;
                                                                        root.updater->message = s.message;
                                                                        root.updater->last_percent = s.percent;
                                                                      },
                                                                      20};
  }
} update_entries;

ScenarioEntry history_entry("options_history", Scenario{[](Quorvane& root) {
                                                          open_options(root, 2);
                                                          as_android(root);
                                                          root.menu.history = true;
                                                          // Reason 6 is Android's code for an ANR, matching
                                                          // the label. This time is in milliseconds while the
                                                          // one in prev is in seconds; the exit falls 15
                                                          // seconds after that last record.
                                                          root.diag.previous_exit = json{
                                                              {"state", "abnormal"},
                                                              {"label", "ANR"},
                                                              {"reason", 6},
                                                              {"timestamp_ms", 1767190215000LL}};
                                                          root.diag.prev = json{{"stage", 7},
                                                                                {"scene", "boss"},
                                                                                {"time", 1767190200},
                                                                                {"version", "0.9.0"}};
                                                        },
                                                        20});

}  // namespace
}  // namespace qv
