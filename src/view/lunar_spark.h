// The boned hero rig.
#pragma once
#include "platform/canvas_item.h"

namespace qv {

class LunarSpark : public CanvasItem {
 public:
  static constexpr const char* SUIT = "art/suit.png";
  static constexpr const char* FACES = "art/faces.png";
  static constexpr Rect MALLET{1390, 455, 319, 426};
  static constexpr Rect HEADS[4] = {{53, 12, 444, 427}, {534, 12, 444, 427}, {53, 529, 444, 427}, {534, 529, 444, 448}};

  // The point where a thrown hammer leaves the hand, in the rig's own units.
  Vec2 contact_point{36, -118};

  void setup() {}
  // Canvas point of a point of the skeleton.
  Vec2 place(Vec2 p) const { return position + p * scale; }
};
using Spark = LunarSpark;

}  // namespace qv
