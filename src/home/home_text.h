// Small text and record helpers shared by the home screens.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math2d.h"

namespace qv {

class HomeHost;
class Style;
using json = nlohmann::json;

namespace home_text {

// The entry of a [Chinese, English, Japanese] triple in language `lang`; a plain text stands for all three.
std::string pick(const json& triple, int lang);
// One of three texts by language.
std::string tri(int lang, const char* zh, const char* en, const char* ja);
// Replaces the first "%d" (or "%02d") of `pattern` with `n`. Texts from files are
// filled this way and never used as a format.
std::string fill(const std::string& pattern, int64_t n);
// Fills every placeholder in turn.
std::string fill(const std::string& pattern, int64_t a, int64_t b);
// Crew member `id`'s row of the campaign section; null json when there is none.
const json& crew_row(const HomeHost& h, int64_t id);
// The crew member's name in the text language ("" for an unknown id).
std::string crew_name(const HomeHost& h, int64_t id);
// Texture key of crew member `id`'s portrait in a mood ("look", "joy", "gasp"); crew 3 has one picture.
std::string portrait(const HomeHost& h, int64_t id, const std::string& mood);
// The element `i` of a list; null json when the list is shorter or is not one.
const json& at(const json& list, int64_t i);
// The home screens' shared panel fill, rim and pale text colours.
inline const Color PANEL = Color::hex("10284aea");
inline const Color RIM = Color::hex("527797");
inline const Color PALE = Color::hex("8ea6c8");
// Whether the list holds the id.
inline bool has(const std::vector<int64_t>& v, int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }
// The fractional part, in [0, 1) also for negative numbers.
inline double frac(double x) { return x - std::floor(x); }
// Text (centred unless `align` says otherwise) shrunk by whole sizes, not below 12, until it fits `width`.
void fitted(Style& c, const std::string& s, float x, float y, float size, float width, Color col, int align = 0,
            float outline = 0);

}  // namespace home_text
}  // namespace qv
