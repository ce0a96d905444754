// The root as the options screen and the exit diary see it, recording every call.
#pragma once
#include <string>
#include <vector>

#include "options/incident.h"
#include "options/options_host.h"
#include "options/updates.h"

namespace qv::test {

// Only the options_ actions and the voice preview go into the call list. The plain setters just
// change their field, so a test checks those through the field itself.
class FakeOptionsHost : public OptionsHost {
 public:
  double gains[3] = {1, 1, 1};
  bool muted = false;
  int lang = 0;
  std::string voice = "zh";
  bool subtitles = true;
  int chatter = 1;
  bool subtitle_up = false;
  std::vector<std::string> calls;  // "volume 0 -0.1", "lang en", "cue tap", "persist", "preview zh", "close"
  Updates updater;
  Incident diary;
  Scene scene;
  // 2026-01-01 00:00:00 UTC, fixed so that the time written to the diary can be compared exactly.
  double now = 1767225600;
  std::string scene_file;

  double option_gain(int row) const override { return gains[row]; }
  bool option_muted() const override { return muted; }
  int locale_index() const override { return lang; }
  std::string voice_language() const override { return voice; }
  void set_voice_language(const std::string& code) override { voice = code; }
  bool story_subtitles() const override { return subtitles; }
  void set_story_subtitles(bool on) override { subtitles = on; }
  int banter() const override { return chatter; }
  void set_banter(int level) override { chatter = level; }
  // Records the request but leaves lang as it was.
  void options_text_language(const std::string& code) override { calls.push_back("lang " + code); }
  // Keeps the row and the direction but not the amount: -0.1 on row 0 becomes "volume 0 -", and a
  // delta of zero would count as "+".
  void options_volume(int row, double delta) override {
    calls.push_back("volume " + std::to_string(row) + (delta < 0 ? " -" : " +"));
  }
  void options_persist() override { calls.push_back("persist"); }
  void options_cue(const std::string& key) override { calls.push_back("cue " + key); }
  void options_close() override { calls.push_back("close"); }
  // Reads the voice at the moment of the call, which lets a test see whether the new voice was set
  // before the preview.
  void voice_preview() override { calls.push_back("preview " + voice); }
  bool subtitle_showing() const override { return subtitle_up; }
  // Index 1 is English, 2 is Japanese, and anything else falls back to Chinese.
  std::string words(const std::string& zh, const std::string& en, const std::string& ja) const override {
    return lang == 1 ? en : lang == 2 ? ja : zh;
  }
  Updates& options_updater() override { return updater; }
  Incident& options_diary() override { return diary; }
  Scene diary_scene() const override { return scene; }
  double unix_time() const override { return now; }
  std::string diary_path() const override { return scene_file; }
};

}  // namespace qv::test
