/*
 * Reads hex colour text and inverts transforms, the two operations of these value types that are
 * defined out of line.
 */
#include "platform/math2d.h"

namespace qv {

static int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

Color Color::hex(const std::string& text) {
  std::string s = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
  if (s.size() != 6 && s.size() != 8) return {};
  // Alpha starts at 1, so six digits stay opaque; the pair "80" becomes 128 / 255, about 0.502.
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    int hi = hex_digit(s[2 * i]), lo = hex_digit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return {};
    ch[i] = (hi * 16 + lo) / 255.0f;
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

Transform2D Transform2D::inverse() const {
  float det = a * d - b * c;
  // A transform that flattens the plane has no inverse, so the identity comes back.
  if (det == 0) return {};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace qv
