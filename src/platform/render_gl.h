// Private to the renderer, the 3D view and the textures: GL names are released
// by the context that made them, at its next frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Texture;
// Called when a texture that was uploaded goes away.
void gl_release_texture(const Texture* texture, uint32_t id, uint32_t epoch);
// Called when a picture drawn by its producer goes away.
void gl_forget_texture(const Texture* texture);
// The names released so far that belong to `epoch`; names of other (gone) contexts are dropped.
std::vector<uint32_t> gl_take_released(uint32_t epoch);

// Compiles and links a program in the current context; 0 (with one line on
// stderr naming `who`) when either stage fails.
uint32_t gl_build_program(const std::string& vertex, const std::string& fragment, const char* who);

}  // namespace qv
