// Builds the moon globe's meshes into the data tree:
//   qv-moon-meshes <moon_route.json> <moon_crust.png> <out dir>
// writes <out dir>/moon28_<name>.mesh for the crust, the marker's stand, head,
// horns, ring and glow shell, and the digits 0 to 9.
//
// The crust is a finely divided icosphere whose vertex colours are sampled from
// the crust picture (longitude and latitude mapped across it) and whose texture
// coordinates carry, around every station of the route, the station's surface
// point (uv.x, uv.y, uv2.x) and its class code (uv2.y), so the shading can
// darken and tint the ground under each marker. Markers are modelled with their
// front toward +z; colour codes in their vertices pick the shading's parts:
// pure magenta is enamel (takes the tint), dark blue stays untinted.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/files.h"
#include "platform/json_util.h"
#include "platform/texture.h"
#include "platform/view3d.h"

namespace qv {
namespace {

constexpr float PI = 3.14159265358979f;

const Color ENAMEL{1, 0, 1};
const Color STEEL{0.72f, 0.75f, 0.82f};
const Color PALE{0.9f, 0.92f, 0.96f};
const Color SHADOWED{0.08f, 0.12f, 0.3f};  // dark bluish: never tinted
const Color WHITE{1, 1, 1};

// Accumulates surfaces; every surface has its own vertices, so edges stay sharp.
struct Builder {
  MeshData m;
  uint32_t vertex(Vec3 p, Vec3 n, Color c) {
    m.positions.push_back(p);
    m.normals.push_back(n.normalized());
    m.colors.push_back(c);
    m.uv.push_back({});
    m.uv2.push_back({});
    return uint32_t(m.positions.size() - 1);
  }
  // Counter-clockwise seen from the side the normals face.
  void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

  // A surface of revolution about z: profile points (radius, z) with their colour,
  // from the back to the front; normals from the profile's slope.
  void lathe(const std::vector<Vec2>& profile, const std::vector<Color>& cols, int segs, Vec3 at = {}) {
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
      Vec2 a = profile[k], b = profile[k + 1];
      Vec2 d = b - a;
      Vec2 nrm(d.y, -d.x);  // outward for a profile running toward +z
      uint32_t base = uint32_t(m.positions.size());
      for (int i = 0; i <= segs; ++i) {
        float t = 2 * PI * i / segs, cs = std::cos(t), sn = std::sin(t);
        Vec3 n(nrm.x * cs, nrm.x * sn, nrm.y);
        vertex(at + Vec3(a.x * cs, a.x * sn, a.y), n, cols[k]);
        vertex(at + Vec3(b.x * cs, b.x * sn, b.y), n, cols[k]);
      }
      for (int i = 0; i < segs; ++i) {
        uint32_t p = base + 2 * i;
        tri(p, p + 2, p + 3);
        tri(p, p + 3, p + 1);
      }
    }
  }
  // A flat disc or ring at height z facing +z (or -z), radii r0 < r1.
  void annulus(float r0, float r1, float z, Color c, int segs, bool front = true) {
    uint32_t base = uint32_t(m.positions.size());
    Vec3 n(0, 0, front ? 1.0f : -1.0f);
    for (int i = 0; i <= segs; ++i) {
      float t = 2 * PI * i / segs, cs = std::cos(t), sn = std::sin(t);
      vertex({r0 * cs, r0 * sn, z}, n, c);
      vertex({r1 * cs, r1 * sn, z}, n, c);
    }
    for (int i = 0; i < segs; ++i) {
      uint32_t p = base + 2 * i;
      if (front) {
        tri(p, p + 1, p + 3);
        tri(p, p + 3, p + 2);
      } else {
        tri(p, p + 3, p + 1);
        tri(p, p + 2, p + 3);
      }
    }
  }
  // A flat quad facing +z.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col) {
    Vec3 n(0, 0, 1);
    uint32_t i = vertex(a, n, col), j = vertex(b, n, col), k = vertex(c, n, col), l = vertex(d, n, col);
    tri(i, j, k);
    tri(i, k, l);
  }
  // A tapering cone from `base` (radius r) to `tip`.
  void cone(Vec3 base, Vec3 tip, float r, Color cb, Color ct, int segs) {
    Vec3 axis = (tip - base).normalized();
    Basis f = Basis::facing(axis, std::abs(axis.y) > 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
    float len = (tip - base).length();
    uint32_t first = uint32_t(m.positions.size());
    for (int i = 0; i <= segs; ++i) {
      float t = 2 * PI * i / segs;
      Vec3 radial = f.x * std::cos(t) + f.y * std::sin(t);
      Vec3 n = radial * len + axis * r;
      vertex(base + radial * r, n, cb);
      vertex(tip, n, ct);
    }
    for (int i = 0; i < segs; ++i) tri(first + 2 * i, first + 2 * i + 2, first + 2 * i + 1);
  }
  // A sphere of radius r about c.
  void sphere(Vec3 c, float r, Color col, int rings, int segs) {
    uint32_t base = uint32_t(m.positions.size());
    for (int j = 0; j <= rings; ++j) {
      float lat = -PI / 2 + PI * j / rings;
      for (int i = 0; i <= segs; ++i) {
        float lon = 2 * PI * i / segs;
        Vec3 n(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat));
        vertex(c + n * r, n, col);
      }
    }
    for (int j = 0; j < rings; ++j)
      for (int i = 0; i < segs; ++i) {
        uint32_t a = base + uint32_t(j * (segs + 1) + i), b = a + 1, d = a + uint32_t(segs + 1), e = d + 1;
        tri(a, b, e);
        tri(a, e, d);
      }
  }
};

// ---- The crust

MeshData icosphere(int divisions) {
  const float t = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& v : p) v = v.normalized();
  std::vector<uint32_t> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,
                             11, 10, 2, 10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8,
                             3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
  for (int d = 0; d < divisions; ++d) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
    auto mid = [&](uint32_t a, uint32_t b) {
      auto key = std::minmax(a, b);
      auto it = mids.find(key);
      if (it != mids.end()) return it->second;
      p.push_back((p[a] + p[b]).normalized());
      return mids[key] = uint32_t(p.size() - 1);
    };
    std::vector<uint32_t> next;
    for (size_t i = 0; i < f.size(); i += 3) {
      uint32_t a = f[i], b = f[i + 1], c = f[i + 2], ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    f = std::move(next);
  }
  MeshData m;
  m.positions = p;
  m.normals = p;
  m.colors.assign(p.size(), WHITE);
  m.uv.assign(p.size(), {});
  m.uv2.assign(p.size(), {});
  m.indices = std::move(f);
  return m;
}

Color sample(const Image& img, float u, float v) {
  float fx = u * img.width - 0.5f, fy = std::clamp(v * img.height - 0.5f, 0.0f, float(img.height - 1));
  int x0 = int(std::floor(fx)), y0 = int(fy);
  float tx = fx - float(x0), ty = fy - float(y0);
  auto at = [&](int x, int y) {
    x = ((x % img.width) + img.width) % img.width;  // longitude wraps around
    return img.get_pixel(x, std::min(y, img.height - 1));
  };
  Color top = at(x0, y0).lerp(at(x0 + 1, y0), tx), bottom = at(x0, y0 + 1).lerp(at(x0 + 1, y0 + 1), tx);
  return top.lerp(bottom, ty).with_alpha(1);
}

// The ground near a station (chord below REACH) carries its anchor and class code.
constexpr float REACH = 0.24f;

// Lamps are small bright dots: taken from the full picture, so they survive the
// smoothing that keeps the rest of the ground from showing the vertex grid.
bool lamp(Color c) { return c.r > 0.95f && c.g > 0.8f && c.b < 0.6f; }

MeshData crust(const json& route, const Image& picture) {
  MeshData m = icosphere(6);
  Image smooth = picture.resized(512, 256);
  const json& pins = jget(route, "pins");
  const json& levels = jget(route, "levels");
  int boss = int(jint(route, "challenge", 0)) - 1;
  std::vector<Vec3> anchors;
  std::vector<float> codes;
  for (size_t j = 0; pins.is_array() && j < pins.size(); ++j) {
    double lon = to_num(pins[j].is_array() && pins[j].size() > 0 ? pins[j][0] : json());
    double lat = to_num(pins[j].is_array() && pins[j].size() > 1 ? pins[j][1] : json());
    anchors.push_back(Vec3(float(std::sin(lon) * std::cos(lat)), float(std::sin(lat)),
                           float(std::cos(lon) * std::cos(lat))));
    int rank = levels.is_array() && j < levels.size() ? to_i32(jget(levels[j], "rank")) : 0;
    // Red under the boss station only, violet under the top class, cyan elsewhere.
    codes.push_back(int(j) == boss ? 3.0f : rank >= 3 ? 2.0f : 1.0f);
  }
  for (size_t i = 0; i < m.positions.size(); ++i) {
    Vec3 p = m.positions[i];
    float lon = std::atan2(p.x, p.z), lat = std::asin(std::clamp(p.y, -1.0f, 1.0f));
    float u = lon / (2 * PI) + 0.5f, v = 0.5f - lat / PI;
    Color sharp = sample(picture, u, v);
    m.colors[i] = lamp(sharp) ? sharp : sample(smooth, u, v);
    float best = REACH;
    for (size_t j = 0; j < anchors.size(); ++j) {
      float d = (p - anchors[j]).length();
      if (d < best) {
        best = d;
        m.uv[i] = {anchors[j].x, anchors[j].y};
        m.uv2[i] = {anchors[j].z, codes[j]};
      }
    }
  }
  return m;
}

// ---- The markers (front toward +z)

// The stand: a post from deep in the ground up to the head, with a flange where it meets the ground.
MeshData feet() {
  Builder b;
  b.lathe({{0.012f, -0.22f}, {0.016f, -0.05f}, {0.016f, -0.03f}, {0.013f, 0.0f}, {0.011f, 0.025f}},
          {STEEL, SHADOWED, ENAMEL, STEEL}, 14);
  b.lathe({{0.046f, -0.048f}, {0.040f, -0.032f}, {0.018f, -0.026f}}, {SHADOWED, STEEL}, 20);
  return b.m;
}

// The head: a round dial whose face (z 0.063) holds a dark plate for the number.
MeshData dial() {
  Builder b;
  b.lathe({{0.0f, -0.004f}, {0.05f, 0.012f}, {0.072f, 0.03f}, {0.074f, 0.05f}, {0.068f, 0.063f}},
          {STEEL, SHADOWED, ENAMEL, PALE}, 36);
  b.annulus(0.058f, 0.068f, 0.063f, ENAMEL, 36);
  b.annulus(0.0f, 0.058f, 0.0625f, SHADOWED, 36);
  return b.m;
}

// Two horns rising from the dial's upper edge, curving outward.
MeshData horns() {
  Builder b;
  for (float s : {-1.0f, 1.0f}) {
    Vec3 root(s * 0.048f, 0.05f, 0.035f), knee(s * 0.074f, 0.088f, 0.038f), tip(s * 0.07f, 0.13f, 0.04f);
    b.cone(root, knee, 0.017f, ENAMEL, ENAMEL, 12);
    b.cone(knee - (knee - root).normalized() * 0.004f, tip, 0.0115f, ENAMEL, PALE, 12);
  }
  return b.m;
}

// A tilted orbit ring around the head.
MeshData orbit() {
  Builder b;
  const int SEGS = 64, SIDES = 8;
  const float R = 0.118f, TUBE = 0.0065f;
  Basis tilt = Basis::rotation_x(1.2) * Basis::rotation_y(0.25);
  uint32_t base = uint32_t(b.m.positions.size());
  for (int i = 0; i <= SEGS; ++i) {
    float a = 2 * PI * i / SEGS;
    Vec3 c(R * std::cos(a), R * std::sin(a), 0), out(std::cos(a), std::sin(a), 0);
    Color col = (i / 4) % 2 ? ENAMEL : PALE;
    for (int k = 0; k <= SIDES; ++k) {
      float t = 2 * PI * k / SIDES;
      Vec3 n = out * std::cos(t) + Vec3(0, 0, std::sin(t));
      b.vertex(tilt.apply(c + n * TUBE) + Vec3(0, 0, 0.035f), tilt.apply(n), col);
    }
  }
  for (int i = 0; i < SEGS; ++i)
    for (int k = 0; k < SIDES; ++k) {
      uint32_t a = base + uint32_t(i * (SIDES + 1) + k), c = a + uint32_t(SIDES + 1);
      b.tri(a, c, c + 1);
      b.tri(a, c + 1, a + 1);
    }
  return b.m;
}

// The glow shell around the head (drawn additively, strongest where it faces the viewer).
MeshData aura() {
  Builder b;
  b.sphere({0, 0, 0.035f}, 0.15f, WHITE, 16, 32);
  return b.m;
}

// Seven-segment digits in the xy plane, 0.046 tall, centred on the origin.
MeshData digit(int d) {
  static const char* SEGMENTS[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg",
                                     "abcdfg"};
  const float W = 0.015f, H = 0.023f, T = 0.0042f;  // half width, half height, half stroke
  Builder b;
  auto bar = [&](Vec2 a, Vec2 c) {  // a stroke from a to c with pointed ends
    Vec2 dir = (c - a) / (c - a).length(), n(-dir.y, dir.x);
    Vec2 a1 = a + dir * T, c1 = c - dir * T;
    Vec3 p[6] = {{a.x, a.y, 0}, {a1.x - n.x * T, a1.y - n.y * T, 0}, {c1.x - n.x * T, c1.y - n.y * T, 0},
                 {c.x, c.y, 0}, {c1.x + n.x * T, c1.y + n.y * T, 0}, {a1.x + n.x * T, a1.y + n.y * T, 0}};
    uint32_t i[6];
    for (int k = 0; k < 6; ++k) i[k] = b.vertex(p[k], {0, 0, 1}, WHITE);
    b.tri(i[0], i[1], i[2]);
    b.tri(i[0], i[2], i[3]);
    b.tri(i[0], i[3], i[4]);
    b.tri(i[0], i[4], i[5]);
  };
  const float g = 0.0012f;  // gap between segments
  for (const char* s = SEGMENTS[d]; *s; ++s) switch (*s) {
      case 'a': bar({-W + g, H}, {W - g, H}); break;
      case 'b': bar({W, H - g}, {W, g}); break;
      case 'c': bar({W, -g}, {W, -H + g}); break;
      case 'd': bar({W - g, -H}, {-W + g, -H}); break;
      case 'e': bar({-W, -H + g}, {-W, -g}); break;
      case 'f': bar({-W, g}, {-W, H - g}); break;
      case 'g': bar({-W + g, 0}, {W - g, 0}); break;
    }
  return b.m;
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  using namespace qv;
  if (argc != 4) {
    std::fprintf(stderr, "usage: qv-moon-meshes <moon_route.json> <moon_crust.png> <out dir>\n");
    return 2;
  }
  auto text = files::read_text(argv[1]);
  json route = text ? parse_json(*text) : json();
  if (!route.is_object()) {
    std::fprintf(stderr, "qv-moon-meshes: %s: cannot read the route\n", argv[1]);
    return 1;
  }
  std::string error;
  Image picture = Image::load(argv[2], &error);
  if (picture.empty()) {
    std::fprintf(stderr, "qv-moon-meshes: %s\n", error.c_str());
    return 1;
  }
  std::string dir = argv[3];
  std::vector<std::pair<std::string, MeshData>> out = {
      {"crust", crust(route, picture)}, {"feet", feet()},   {"dial", dial()},
      {"horns", horns()},               {"orbit", orbit()}, {"aura", aura()}};
  for (int d = 0; d < 10; ++d) out.push_back({"digit" + std::to_string(d), digit(d)});
  for (const auto& [name, mesh] : out) {
    std::string path = dir + "/moon28_" + name + ".mesh";
    if (!mesh.save(path)) {
      std::fprintf(stderr, "qv-moon-meshes: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
