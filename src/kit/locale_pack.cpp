#include "kit/locale_pack.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/json_util.h"

namespace qv {
namespace {

using json = nlohmann::json;

constexpr const char* TABLE = "config/locale_ui.json";
// Bucket of keys that start with a digit or a number placeholder.
constexpr char32_t DIGITS = U'0';
// A %s capture is translated by the same procedure; text nested deeper than this stays as it is.
constexpr int MAX_DEPTH = 16;

// ---- UTF-8 ----

// Length of the well-formed code point at s[i], or 0 when the bytes there are not one.
std::size_t utf8_length(const std::string& s, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  auto cont = [&](std::size_t k) { return k < s.size() && (at(k) & 0xC0) == 0x80; };
  unsigned char b = at(i);
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    unsigned char b1 = at(i + 1);
    if (b == 0xE0 && b1 < 0xA0) return 0;   // overlong
    if (b == 0xED && b1 >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    unsigned char b1 = at(i + 1);
    if (b == 0xF0 && b1 < 0x90) return 0;  // overlong
    if (b == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

bool valid_utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_length(s, i);
    if (!n) return false;
    i += n;
  }
  return true;
}

// The code point at s[i] of a well-formed string, and its length in bytes.
char32_t code_point(const std::string& s, std::size_t i, std::size_t* len) {
  std::size_t n = utf8_length(s, i);
  *len = n;
  auto b = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(s[i + k])); };
  switch (n) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

template <class F>
bool any_code_point(const std::string& s, F test) {
  for (std::size_t i = 0, n = 0; i < s.size(); i += n)
    if (test(code_point(s, i, &n))) return true;
  return false;
}

bool is_han(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
bool is_kana(char32_t c) { return c >= 0x3041 && c <= 0x30FF; }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_space(char c) { return c == ' ' || c == '\t'; }

char32_t last_code_point(const std::string& s) {
  std::size_t i = s.size() - 1, n = 0;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return code_point(s, i, &n);
}

// Every run of blanks and tabs becomes one blank; with trim, none is left at either end.
std::string squeeze(const std::string& s, bool trim) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!is_space(s[i])) {
      out += s[i];
      continue;
    }
    while (i + 1 < s.size() && is_space(s[i + 1])) ++i;
    if (!trim || (!out.empty() && i + 1 < s.size())) out += ' ';
  }
  return out;
}

// ---- Phrase keys ----

enum class Token { TEXT, NUMBER, REAL, ANY, BONUS, PERCENT };

struct Piece {
  Token kind;
  std::string text;  // the literal text, or the placeholder as written
};

std::vector<Piece> split_placeholders(const std::string& s) {
  static const std::pair<const char*, Token> MARKS[] = {{"%02d", Token::NUMBER}, {"%d", Token::NUMBER},
                                                        {"%.1f", Token::REAL},   {"%s", Token::ANY},
                                                        {"{bonus}", Token::BONUS}, {"%%", Token::PERCENT}};
  std::vector<Piece> out;
  for (std::size_t i = 0; i < s.size();) {
    bool marked = false;
    for (auto& [mark, kind] : MARKS) {
      if (s.compare(i, std::char_traits<char>::length(mark), mark) != 0) continue;
      out.push_back({kind, mark});
      i += out.back().text.size();
      marked = true;
      break;
    }
    if (marked) continue;
    if (out.empty() || out.back().kind != Token::TEXT) out.push_back({Token::TEXT, ""});
    out.back().text += s[i++];
  }
  return out;
}

bool captures(Token t) { return t != Token::TEXT && t != Token::PERCENT; }

std::size_t capture_count(const std::vector<Piece>& pieces) {
  return std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return captures(p.kind); });
}

// The key as a pattern: literal parts escaped, placeholders as groups. A text
// placeholder takes the shortest text that lets the rest match, or all that is
// left when it ends the key; matching is anchored at the current position.
std::string pattern_of(const std::vector<Piece>& pieces) {
  std::string re;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    switch (pieces[k].kind) {
      case Token::TEXT:
        for (char ch : pieces[k].text) {
          unsigned char u = static_cast<unsigned char>(ch);
          if (u < 0x80 && !std::isalnum(u) && ch != ' ') re += '\\';
          re += ch;
        }
        break;
      case Token::NUMBER: re += "([0-9]+)"; break;
      case Token::REAL: re += "([0-9]+\\.[0-9]+)"; break;
      case Token::ANY: re += k + 1 == pieces.size() ? "(.*)" : "(.*?)"; break;
      case Token::BONUS: re += "(\\+?[0-9]+%)"; break;
      case Token::PERCENT: re += "%"; break;
    }
  }
  return re;
}

struct CodeFree {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct MatchFree {
  void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};

struct Rule {
  std::string key;
  std::array<std::vector<Piece>, 2> out;  // English, Japanese
  std::size_t length = 0;                 // of the key, in code points
  std::size_t literal = 0;                // of the key's own text outside placeholders, in code points
  std::unique_ptr<pcre2_code, CodeFree> re;  // only for keys with placeholders
  std::unique_ptr<pcre2_match_data, MatchFree> match;
};

struct Table {
  bool loaded = false;
  std::string problem;  // why the file gave no table
  std::vector<std::unique_ptr<Rule>> rules;
  std::unordered_map<std::string, const Rule*> exact;
  std::unordered_map<char32_t, std::vector<const Rule*>> buckets;
  std::vector<const Rule*> generic;  // keys that begin with %s
};

struct State {
  std::string language = "zh";
  std::unordered_map<std::string, std::string> cache;
  Table table;
};

State& state() {
  static State s;
  return s;
}

std::unique_ptr<Rule> make_rule(const std::string& raw_key, const json& value) {
  if (!value.is_array() || value.size() < 2 || !value[0].is_string() || !value[1].is_string()) return nullptr;
  auto rule = std::make_unique<Rule>();
  // Lines are matched with their blanks squeezed, so keys are too.
  rule->key = squeeze(raw_key, true);
  auto pieces = split_placeholders(rule->key);
  // A key of placeholders alone would match any text and hand it back to itself.
  bool literal = std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return !captures(p.kind); });
  if (!literal) return nullptr;
  for (int c = 0; c < 2; ++c) {
    rule->out[c] = split_placeholders(value[c].get<std::string>());
    if (capture_count(rule->out[c]) != capture_count(pieces)) return nullptr;
  }
  for (std::size_t i = 0; i < rule->key.size(); i += utf8_length(rule->key, i)) ++rule->length;
  for (const Piece& p : pieces)
    if (p.kind == Token::TEXT)
      for (std::size_t i = 0; i < p.text.size(); i += std::max<std::size_t>(1, utf8_length(p.text, i))) ++rule->literal;
  if (pieces.size() > 1 || pieces[0].kind != Token::TEXT) {
    std::string re = pattern_of(pieces);
    int err = 0;
    PCRE2_SIZE at = 0;
    rule->re.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(re.data()), re.size(),
                                 PCRE2_UTF | PCRE2_ANCHORED | PCRE2_DOTALL, &err, &at, nullptr));
    if (!rule->re) return nullptr;
    rule->match.reset(pcre2_match_data_create_from_pattern(rule->re.get(), nullptr));
  }
  return rule;
}

void file_rule(Table& t, const Rule* rule) {
  if (!rule->re) t.exact.emplace(rule->key, rule);
  Piece first = split_placeholders(rule->key).front();
  std::size_t n = 0;
  switch (first.kind) {
    case Token::ANY: t.generic.push_back(rule); break;
    case Token::NUMBER:
    case Token::REAL: t.buckets[DIGITS].push_back(rule); break;
    case Token::BONUS:
      // Its first character '{' never begins a line; file it where its matches begin.
      t.buckets[DIGITS].push_back(rule);
      t.buckets[U'+'].push_back(rule);
      break;
    case Token::PERCENT: t.buckets[U'%'].push_back(rule); break;
    case Token::TEXT: {
      char32_t c = code_point(first.text, 0, &n);
      t.buckets[is_digit(c) ? DIGITS : c].push_back(rule);
      break;
    }
  }
}

// Reads the table once; a missing or broken file leaves it empty until `reload`.
Table& table() {
  Table& t = state().table;
  if (t.loaded) return t;
  t.loaded = true;
  auto text = files::read_data_text(TABLE);
  const std::string keep = "; every text stays in Chinese";
  if (!text) {
    t.problem = std::string(TABLE) + ": cannot read the file" + keep;
    return t;
  }
  json doc = parse_json(*text);
  if (doc.is_discarded()) {
    t.problem = std::string(TABLE) + ": not valid JSON" + keep;
    return t;
  }
  if (!doc.is_object()) {
    t.problem = std::string(TABLE) + ": the top level must be an object" + keep;
    return t;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (auto rule = make_rule(it.key(), it.value())) t.rules.push_back(std::move(rule));
  for (auto& rule : t.rules) file_rule(t, rule.get());
  // The key that spells out more of the line wins: "%d 连击" before the catch-all "%02d  %s".
  auto longest_first = [](const Rule* a, const Rule* b) {
    if (a->literal != b->literal) return a->literal > b->literal;
    return a->length != b->length ? a->length > b->length : a->key < b->key;
  };
  for (auto& [c, group] : t.buckets) std::sort(group.begin(), group.end(), longest_first);
  std::sort(t.generic.begin(), t.generic.end(), longest_first);
  return t;
}

// ---- Translation ----

std::string translate_line(const std::string& line, int col, int depth);

// Bytes of `line` that `rule` consumes at `pos` (0 when it does not match), with its captures.
std::size_t try_rule(const Rule& rule, const std::string& line, std::size_t pos, std::vector<std::string>* caps) {
  if (!rule.re) return line.compare(pos, rule.key.size(), rule.key) == 0 ? rule.key.size() : 0;
  int rc = pcre2_match(rule.re.get(), reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), pos, 0,
                       rule.match.get(), nullptr);
  if (rc <= 0) return 0;
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(rule.match.get());
  caps->clear();
  for (int g = 1; g < rc; ++g) caps->push_back(line.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
  return ov[1] - pos;
}

std::string fill(const std::vector<Piece>& out, const std::vector<std::string>& caps, int col, int depth) {
  std::string s;
  std::size_t next = 0;
  for (const Piece& p : out) {
    if (p.kind == Token::TEXT) s += p.text;
    else if (p.kind == Token::PERCENT) s += '%';
    else if (p.kind == Token::ANY) s += depth < MAX_DEPTH ? translate_line(caps[next++], col, depth + 1) : caps[next++];
    else s += caps[next++];
  }
  return s;
}

// English wants a blank between two translated pieces, except around punctuation.
bool wants_blank(const std::string& result, const std::string& piece) {
  static const std::u32string NO_AFTER = U" /·×(「【+-";
  static const std::u32string NO_BEFORE = U".!,?:」】)";
  if (result.empty() || piece.empty()) return false;
  std::size_t n = 0;
  return NO_AFTER.find(last_code_point(result)) == std::u32string::npos &&
         NO_BEFORE.find(code_point(piece, 0, &n)) == std::u32string::npos;
}

std::string english_punctuation(char32_t c) {
  switch (c) {
    case U'、':
    case U'，': return ", ";
    case U'。': return ".";
    case U'！': return "!";
    case U'？': return "?";
    case U'：': return ": ";
    case U'「':
    case U'」': return "\"";
    default: return "";
  }
}

std::string translate_line(const std::string& raw, int col, int depth) {
  if (!any_code_point(raw, is_han)) return raw;
  std::string line = squeeze(raw, true);
  Table& t = table();
  if (auto hit = t.exact.find(line); hit != t.exact.end()) return fill(hit->second->out[col], {}, col, depth);

  bool english = col == 0;
  std::string result;
  bool last_word = false;
  std::vector<std::string> caps;
  for (std::size_t pos = 0; pos < line.size();) {
    const Rule* found = nullptr;
    std::size_t used = 0;
    auto scan = [&](const std::vector<const Rule*>& group) {
      for (const Rule* r : group) {
        used = try_rule(*r, line, pos, &caps);
        if (used) {
          found = r;
          return true;
        }
      }
      return false;
    };
    std::size_t n = 0;
    char32_t c = code_point(line, pos, &n);
    if (!(pos == 0 && scan(t.generic))) {
      auto group = t.buckets.find(is_digit(c) ? DIGITS : c);
      if (group != t.buckets.end()) scan(group->second);
    }
    if (found) {
      std::string piece = fill(found->out[col], caps, col, depth);
      if (english && wants_blank(result, piece)) result += ' ';
      result += piece;
      last_word = true;
      pos += used;
      continue;
    }
    std::string ch = line.substr(pos, n);
    if (english) {
      if (std::string p = english_punctuation(c); !p.empty()) ch = p;
      bool version = result.size() >= 2 && result.compare(result.size() - 2, 2, " v") == 0;
      if (is_digit(c) && last_word && !version) result += ' ';
    }
    result += ch;
    last_word = false;
    pos += n;
  }
  return squeeze(result, false);
}

}  // namespace

const std::string& LocalePack::lang() { return state().language; }

void LocalePack::set_lang(const std::string& code) {
  std::string next = (code == "en" || code == "ja") ? code : "zh";
  if (next == state().language) return;
  state().language = next;
  state().cache.clear();
}

std::string LocalePack::localize(const std::string& s) {
  State& st = state();
  if (st.language == "zh" || s.empty() || s == "中文" || s == "English" || s == "日本語") return s;
  if (auto hit = st.cache.find(s); hit != st.cache.end()) return hit->second;
  // Text that is not well-formed UTF-8 is drawn as it came; kana means it is already Japanese.
  if (!valid_utf8(s) || !any_code_point(s, is_han) || any_code_point(s, is_kana)) return s;
  int col = st.language == "en" ? 0 : 1;
  std::string result;
  for (std::size_t start = 0;;) {
    std::size_t end = s.find('\n', start);
    result += translate_line(s.substr(start, end - start), col, 0);
    if (end == std::string::npos) break;
    result += '\n';
    start = end + 1;
  }
  if (st.cache.size() >= CACHE_LIMIT) st.cache.clear();
  st.cache.emplace(s, result);
  return result;
}

void LocalePack::reload() {
  state().table = Table();
  state().cache.clear();
}

std::string LocalePack::problem() { return table().problem; }

std::size_t LocalePack::cache_size() { return state().cache.size(); }

}  // namespace qv
