// The options screen: three pages, Sound (three volumes), Language (text and
// voice language, story subtitles, banter) and Update (the updater's state and
// button, the download page, on Android the exit history).
#pragma once
#include "options/options_host.h"
#include "platform/math2d.h"

namespace qv {

class Hud;

class ReleaseMenu {
 public:
  static constexpr Rect PAGES[3] = {{23, 102, 157, 58}, {191, 102, 157, 58}, {359, 102, 157, 58}};
  static constexpr float TEXT_Y = 285, VOICE_Y = 438;
  static constexpr Rect pick_area(int j, float y) { return {35.0f + 159 * j, y, 151, 67}; }
  static constexpr Rect SUBS{42, 524, 456, 64};
  static constexpr Rect TALK{42, 605, 456, 64};
  static constexpr Rect PREVIEW{42, 733, 456, 70};
  static constexpr Rect INCIDENT{295, 201, 204, 60};
  static constexpr Rect WEBSITE{74, 650, 392, 49};
  static constexpr const char* CODES[3] = {"zh", "en", "ja"};

  int page = 0;          // 0 Sound, 1 Language, 2 Update
  bool history = false;  // the exit-history panel is open on the Update page

  void tap(OptionsHost& h, Vec2 p);
  void draw(OptionsHost& h, Hud& u) const;
};

}  // namespace qv
