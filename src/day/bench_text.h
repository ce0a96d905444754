// Text helpers of the bench: texts of the configuration are [zh, en, ja] rows;
// texts the bench holds itself come in the three languages; names that the
// settings hold only in Chinese go through the draw-time phrase table.
#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/locale_pack.h"
#include "platform/json_util.h"

namespace qv::bench_text {

inline std::string pick(const nlohmann::json& row, int lang) {
  if (!row.is_array() || row.empty()) return to_str(row);
  size_t i = lang >= 0 && size_t(lang) < row.size() ? size_t(lang) : 0;
  return to_str(row[i]);
}

// Entry i of a list; null when the list is shorter.
inline const nlohmann::json& entry(const nlohmann::json& list, int i) {
  static const nlohmann::json none;
  return list.is_array() && i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

inline const char* words(int lang, const char* zh, const char* en, const char* ja) {
  return lang == 1 ? en : lang == 2 ? ja : zh;
}

// A name held in Chinese, in the text language.
inline std::string name(int lang, const std::string& zh) { return lang == 0 ? zh : LocalePack::localize(zh); }

template <class... A>
std::string format(const char* pattern, A... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, args...);
  return buf;
}

}  // namespace qv::bench_text
