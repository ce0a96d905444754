// Drawing pieces the story's scenes share: the golden rescue pod, its padlock,
// veils, flashes, wipes, coins and crystals. They draw and keep nothing.
#pragma once
#include <string>

#include "view/deck.h"

namespace qv::scene_paint {

// Text in the text language, from the three forms.
std::string pick(const char* zh, const char* en, const char* ja);

// The visible frame filled with a colour.
void veil(Deck& c, Color col);
// The golden rescue pod centred on p (about 340 x 420 units at scale 1) with a crew
// face in its porthole (a texture key), its sign's lamps stepping with `time`.
void pod(Deck& c, Vec2 p, float scale, const std::string& face, double time, bool sos = false);
// Where the padlock hangs below the pod, for a pod at p and scale.
Vec2 lock_point(Vec2 p, float scale);
void padlock(Deck& c, Vec2 p, float scale, double time);
// A slanted light band crossing the screen; `x` is its centre at the frame's middle height.
void wipe_band(Deck& c, float x, Color light, Color edge, float width);
// A white burst: veil, ring and rays, `age` seconds after it began (0.75 s in all).
void flash_burst(Deck& c, Vec2 p, double age, int rays = 20);
// A gold coin and a blue alloy crystal, r the radius.
void coin(Deck& c, Vec2 p, float r, float turn = 0);
void crystal(Deck& c, Vec2 p, float r, float spin = 0);
// A ring drawn as a polyline.
void ring(Deck& c, Vec2 p, float r, Color col, float width, float squash = 1);
// A cartoon word with a thick ink edge.
void shout(Deck& c, const std::string& s, Vec2 p, float size, Color col);

}  // namespace qv::scene_paint
