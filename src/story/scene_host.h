// What the story's three scenes (the intro film, the first-station scene and the
// rescue opening) ask of the root besides their cues: the subtitle texts, the
// hero rig they pose, the monster rig they draw with. The root implements it;
// tests give a fake, so the scenes' clocks and poses run headless.
#pragma once
#include <memory>
#include <string>

#include "platform/texture.h"
#include "story/cue_table.h"
#include "view/deck.h"

namespace qv {

class LunarSpark;
class Node;

class SceneHost : public CueHost {
 public:
  // A voice line's text in the text language; "" for a line the table lacks.
  virtual std::string line_words(const std::string& id) = 0;
  // The speaker's name of a voice line in the text language; "" when unknown.
  virtual std::string line_speaker(const std::string& id) = 0;
  // The player's subtitle switch.
  virtual bool subtitles_on() const = 0;
  // The root's hero rig, which the film and the first-station scene pose.
  virtual LunarSpark& hero() = 0;
  // The monster rig and its sheet, shared by every canvas.
  virtual Deck::MoonWalk& monster_rig() = 0;
  virtual TextureRef monster_sheet() = 0;
  // Hangs a node on the overlay (the rescue opening's own heroine).
  virtual void overlay_child(std::shared_ptr<Node> node) = 0;
};

// Fits a caption into `room` units: the base size scaled by room over the text's
// width at the base size, floored and held within [lo, hi]. An empty text (width
// 0) takes the largest size rather than dividing by zero.
float caption_size(float width_at_base, float base, float room, float lo, float hi);
// A text's width at size fs in the font it is drawn with, before any fitting.
float natural_width(const Deck& c, const std::string& s, float fs);

}  // namespace qv
