/*
 * Picks texts by language, fills numbers into them and looks up crew names and portraits for the
 * home screens. Crew reads go through one bounds-checked lookup, so row and column can be chained
 * without testing either. The last helper shrinks a text to a width before drawing it.
 */
#include "home/home_text.h"

#include <cstdio>

#include "home/home_host.h"
#include "kit/style.h"
#include "platform/json_util.h"

namespace qv::home_text {

std::string pick(const json& triple, int lang) {
  if (!triple.is_array()) return to_str(triple);
  if (triple.empty()) return "";
  size_t i = lang >= 0 && size_t(lang) < triple.size() ? size_t(lang) : 0;
  return to_str(triple[i]);
}

std::string tri(int lang, const char* zh, const char* en, const char* ja) { return lang == 1 ? en : lang == 2 ? ja : zh; }

std::string fill(const std::string& pattern, int64_t n) {
  size_t wide = pattern.find("%02d"), plain = pattern.find("%d");
  if (wide == std::string::npos && plain == std::string::npos) return pattern;
  // "%02d" does not contain "%d", so the two searches find different marks and the earlier one is
  // filled: in "%d/%02d" plain is 0 and wide is 3, so "%d" goes first.
  bool two = wide != std::string::npos && (plain == std::string::npos || wide < plain);
  size_t at = two ? wide : plain;
  char buf[32];
  std::snprintf(buf, sizeof buf, two ? "%02lld" : "%lld", static_cast<long long>(n));
  return pattern.substr(0, at) + buf + pattern.substr(at + (two ? 4 : 2));
}

// The second pass searches the result of the first: "%d/%d" with 3 and 7 becomes "3/%d", then
// "3/7".
std::string fill(const std::string& pattern, int64_t a, int64_t b) { return fill(fill(pattern, a), b); }

const json& at(const json& list, int64_t i) {
  // Static because callers get a reference that must outlive this call.
  static const json none;
  return list.is_array() && i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

const json& crew_row(const HomeHost& h, int64_t id) { return at(jget(jget(h.home_settings(), "campaign"), "crew"), id); }

std::string crew_name(const HomeHost& h, int64_t id) { return to_str(at(crew_row(h, id), 0)); }

std::string portrait(const HomeHost& h, int64_t id, const std::string& mood) {
  std::string key = to_str(at(crew_row(h, id), 1));
  if (key.empty()) return "pet_ember";
  return id <= 2 ? key + "_" + mood : key;
}

void fitted(Style& c, const std::string& s, float x, float y, float size, float width, Color col, int align,
            float outline) {
  float fs = size;
  while (fs > 12) {
    Style::TextFit f = c.fit_text(s, x, y, fs, align);
    if (f.width * f.squeeze <= width) break;
    fs -= 1;
  }
  c.text(s, x, y, fs, col, outline, align);
}

}  // namespace qv::home_text
