// The voice channel: speaks lines by id and holds the subtitle.
#pragma once
#include <string>
#include <vector>

#include "platform/sound_player.h"
#include "story/night_radio.h"
#include "story/story_host.h"

namespace qv {

class Chatter : public SoundPlayer {
 public:
  NightRadio night;
  // Ids of the lines spoken while the playback switch is on.
  std::vector<std::string> history;
  void update(StoryHost& h, double dt) {}
  // Speaks line `id` (forced lines interrupt the one playing). Silent until the voice lines land.
  void say(StoryHost& h, const std::string& id, bool force) {}
};

}  // namespace qv
