// Small 2D value types shared by the engine and the game.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

namespace qv {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Component by component; dot() is the one that gives a scalar.
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // The z of the 3D cross product: (1, 0) with (0, 1) gives 1, so with y pointing down it is
  // positive when o lies clockwise from this vector.
  constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
  // t is not clamped, so values outside 0 to 1 run past the ends.
  constexpr Vec2 lerp(Vec2 o, float t) const { return {x + (o.x - x) * t, y + (o.y - y) * t}; }
};

struct Color {
  // Opaque white is the neutral value of operator*, so a tint left at its default changes nothing.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // "RRGGBB" or "RRGGBBAA"; anything unreadable gives opaque white.
  static Color hex(const std::string& s);
  // Takes 0xRRGGBB and ignores higher bits: 0xFF8000 gives 1, 128 / 255 and 0.
  static constexpr Color rgb(uint32_t rrggbb, float alpha = 1) {
    return {((rrggbb >> 16) & 255) / 255.0f, ((rrggbb >> 8) & 255) / 255.0f, (rrggbb & 255) / 255.0f, alpha};
  }
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Each channel moved toward 1 by the fraction f.
  constexpr Color lightened(float f) const { return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a}; }
  constexpr Color lerp(Color o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
  constexpr bool operator==(const Color&) const = default;
};

// y grows downward. A negative w or h is kept as given, and has_point() is then false for every
// point.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
  constexpr Vec2 pos() const { return {x, y}; }
  constexpr Vec2 size() const { return {w, h}; }
  constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
  constexpr float right() const { return x + w; }
  constexpr float bottom() const { return y + h; }
  // Half-open containment: the left and top edges are inside, the right and bottom are not.
  constexpr bool has_point(Vec2 p) const { return x <= p.x && p.x < x + w && y <= p.y && p.y < y + h; }
  // Moves each edge out by d, so the centre stays: (10, 10, 4, 4) grown by 1 is (9, 9, 6, 6). A
  // negative d shrinks.
  constexpr Rect grow(float d) const { return {x - d, y - d, w + 2 * d, h + 2 * d}; }
  constexpr bool operator==(const Rect&) const = default;
};

// Affine 2D transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Transform2D {
  // (a, b) is the image of the x axis and (c, d) that of the y axis; the defaults make the
  // identity.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Transform2D translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Transform2D scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // r is in radians; a quarter turn takes (1, 0) to (0, 1), which is clockwise with y down.
  static Transform2D rotation(float r) {
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // translate(pos) * rotate(rot) * scale(scale)
  static Transform2D make(Vec2 pos, float rot, Vec2 scale) {
    // The product written out: scale.x multiplies the first column, scale.y the second, and pos is
    // touched by neither.
    float cs = std::cos(rot), sn = std::sin(rot);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
  }
  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, for directions and offsets rather than places.
  constexpr Vec2 apply_vector(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // (this * o): apply o first, then this.
  constexpr Transform2D operator*(const Transform2D& o) const {
    // Order matters: translate({5, 0}) * scaling({2, 2}) takes (1, 0) to (7, 0), while the other
    // order takes it to (12, 0).
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Transform2D inverse() const;
  // An exact test: a rotation by a full turn can miss it through rounding.
  constexpr bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace qv
