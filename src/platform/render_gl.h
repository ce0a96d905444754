// Private to the renderer and the textures: GL names are released by the
// context that made them, at its next frame.
#pragma once
#include <cstdint>
#include <vector>

namespace qv {

// Called when a texture that was uploaded goes away.
void gl_release_texture(uint32_t id, uint32_t epoch);
// The names released so far that belong to `epoch`; names of other (gone) contexts are dropped.
std::vector<uint32_t> gl_take_released(uint32_t epoch);

}  // namespace qv
