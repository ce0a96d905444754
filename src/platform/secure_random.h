// Bytes from the operating system's cryptographic generator, for secrets such as
// the board's anonymous id. Never the model's generator.
#pragma once
#include <cstddef>
#include <string>

namespace qv {

// Fills `out` with `n` random bytes; false when the system cannot give them.
bool secure_random(void* out, size_t n);
// `n` random bytes as 2n lower-case hex digits; "" when the system cannot give them.
std::string secure_random_hex(size_t n);

}  // namespace qv
