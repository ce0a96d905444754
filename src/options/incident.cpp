/*
 * Keeps a small diary of the running scene and words what is known of the last exit. open has to
 * come before the first mark, because it reads the previous run's file that mark then overwrites;
 * off Android it leaves enabled false, and mark and read_exit return at once. mark writes when the
 * scene label changes, and panel turns the two records into text without touching the object.
 */
#include "options/incident.h"

#include <ctime>

#include "options/updates.h"
#include "platform/files.h"
#include "platform/json_util.h"

namespace qv {

namespace {

// An array or a bare number counts as no record, so callers can look up keys in the result.
json object_or_empty(const std::string& text) {
  json j = parse_json(text);
  return j.is_object() ? j : json::object();
}

// "%02d" of a whole number, without a format string.
std::string two_digits(int64_t n) {
  std::string s = std::to_string(n);
  return n >= 0 && n < 10 ? "0" + s : s;
}

// Milliseconds since the epoch as "YYYY-MM-DD HH:MM:SS UTC".
std::string utc_time(int64_t ms) {
  std::time_t secs = std::time_t(ms / 1000);
  std::tm tm{};
  if (!gmtime_r(&secs, &tm)) return "";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return std::string(buf) + " UTC";
}

}  // namespace

json Incident::read_scene(const std::string& text) { return object_or_empty(text); }
json Incident::read_exit_record(const std::string& text) { return object_or_empty(text); }

void Incident::open(OptionsHost& h) {
  enabled = h.options_updater().android();
  if (!enabled) return;
  path = h.diary_path();
  // Read before anything overwrites it: this is how the previous run ended.
  if (!path.empty() && files::exists(path))
    if (auto text = files::read_text(path)) prev = read_scene(*text);
}

// Advances the burst flags as well as naming the scene, so mark calls it before comparing labels.
// READY starts a new night. The first burst gives "burst" until it ends or the screen leaves LIVE;
// later bursts, and the same one after a pause, give "boss" or "live".
std::string Incident::label(const OptionsHost::Scene& s) {
  if (s.state == Screen::READY) recorded_burst = false;
  if (s.state == Screen::LIVE && s.night) {
    // Only the night's first burst is a scene of its own, for as long as it lasts.
    if (s.burst && (in_first_burst_ || !recorded_burst)) {
      recorded_burst = true;
      in_first_burst_ = true;
      return "burst";
    }
    in_first_burst_ = false;
    return s.boss ? "boss" : "live";
  }
  in_first_burst_ = false;
  return std::string(name_of(s.state));
}

void Incident::mark(OptionsHost& h) {
  if (!enabled) return;
  OptionsHost::Scene s = h.diary_scene();
  std::string now = label(s);
  // The label alone decides, so a new stage under the same label is not written.
  if (now == last) return;
  last = now;
  if (path.empty()) return;
  json record = {{"stage", s.level},
                 {"scene", now},
                 {"time", int64_t(h.unix_time())},
                 {"version", h.options_updater().version.name}};
  // Whole or not at all: a kill mid-write leaves the previous line.
  files::write_text_atomic(path, record.dump());
}

void Incident::read_exit(OptionsHost& h) {
  Updates& up = h.options_updater();
  if (!enabled || !up.installer_link || !up.activity) return;
  json record = read_exit_record(up.installer_link->last_exit(*up.activity));
  // An empty record keeps the one read earlier.
  if (!record.empty()) previous_exit = std::move(record);
}

Incident::Panel Incident::panel(
    const json& previous_exit, const json& prev,
    const std::function<std::string(const std::string&, const std::string&, const std::string&)>& words) {
  Panel p;
  const json& earlier = jget(previous_exit, "previous_abnormal");
  bool older = earlier.is_object();
  // An older abnormal exit replaces the whole record, so headline, label and time all describe the
  // same exit.
  const json& exit = older ? earlier : previous_exit;
  const json& state = jget(exit, "state");
  // A record without a state, such as the empty default, gets the Android 11 headline.
  std::string s = state.is_string() ? state.get<std::string>() : "unavailable";
  if (s == "abnormal")
    p.headline = older ? words("更早的异常退出", "Earlier abnormal exit", "以前の異常終了")
                       : words("上次异常退出", "Last abnormal exit", "前回の異常終了");
  else if (s == "unknown")
    p.headline = words("系统未明确原因", "Reason unknown", "原因不明");
  else if (s == "unsupported" || s == "unavailable")
    p.headline = words("需安卓 11 及以上系统支持", "Requires Android 11+ support", "Android 11 以降で利用可能");
  else
    p.headline = words("未查到异常退出", "No abnormal exit found", "異常終了の記録なし");
  if (exit.is_object() && exit.contains("label")) {
    p.exit_line = to_str(exit["label"]) + "   /   " + std::to_string(jint(exit, "reason", -1, -2147483648LL, 2147483647LL));
    // Without its time the record shows no time line.
    if (jget(exit, "timestamp_ms").is_number())
      p.exit_time = utc_time(jint(exit, "timestamp_ms", 0, 0, 253402300799999LL));
  }
  // Version 1.4, stage 3 and scene live read as v1.4 / 03 / live, with wider gaps.
  if (jget(prev, "scene").is_string())
    p.previous = "v" + jstr(prev, "version") + "    /    " + two_digits(jint(prev, "stage", 0, -99, 999)) + "    /    " +
                 jstr(prev, "scene");
  else
    p.previous = "—";
  return p;
}

}  // namespace qv
