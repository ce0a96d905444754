// Where the heroine's pieces lie on her two sheets. The hero rig cuts every
// piece from them; the texture table takes the thrown hammer and the face icon.
#pragma once
#include "platform/math2d.h"

namespace qv::spark_sheet {

inline constexpr const char* SUIT = "art/suit.png";
inline constexpr const char* FACES = "art/faces.png";
// The four faces: calm, eyes shut, strained, fury (pixels).
inline constexpr Rect HEADS[4] = {{53, 12, 444, 427}, {534, 12, 444, 427}, {53, 529, 444, 427}, {534, 529, 444, 448}};
// The whole mallet on the suit sheet (pixels).
inline constexpr Rect MALLET{1390, 455, 319, 426};

}  // namespace qv::spark_sheet
