/*
 * Reads random bytes through getrandom() on Linux and Android and reports failure on other
 * systems, so the result must be tested before the bytes are used.
 */
#include "platform/secure_random.h"

#include <cerrno>
#include <vector>

#if defined(__linux__) || defined(__ANDROID__)
#include <sys/random.h>
#endif

namespace qv {

bool secure_random(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
#if defined(__linux__) || defined(__ANDROID__)
  size_t got = 0;
  while (got < n) {
    ssize_t r = getrandom(p + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A call may deliver fewer bytes than asked, so the next continues after them.
    got += size_t(r);
  }
  return true;
#else
  (void)p;
  (void)n;
  return false;
#endif
}

std::string secure_random_hex(size_t n) {
  std::vector<unsigned char> bytes(n);
  if (!secure_random(bytes.data(), n)) return "";
  static const char* const HEX = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (unsigned char b : bytes) {
    // High half first: 0x4f becomes "4f".
    s += HEX[b >> 4];
    s += HEX[b & 15];
  }
  return s;
}

}  // namespace qv
