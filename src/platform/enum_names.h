// One table between an enumeration and its text, for the places that need the
// text (logs, traces, hashes, saves). Code compares the enumerators; only the
// edges of the program read or write the names.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace qv {

template <class E, std::size_t N>
struct EnumNames {
  std::array<std::pair<E, std::string_view>, N> rows;

  // Row i names enumerator i, every name is set and no name repeats: checked
  // at compile time where a table is declared, so a new enumerator without
  // its text does not build.
  constexpr bool complete() const {
    for (std::size_t i = 0; i < N; ++i) {
      if (std::size_t(rows[i].first) != i || rows[i].second.empty()) return false;
      for (std::size_t j = 0; j < i; ++j)
        if (rows[j].second == rows[i].second) return false;
    }
    return true;
  }
  constexpr std::string_view name(E e) const {
    std::size_t i = std::size_t(e);
    return i < N ? rows[i].second : std::string_view();
  }
  // Nothing for a text that names no enumerator.
  constexpr std::optional<E> parse(std::string_view text) const {
    for (const auto& row : rows)
      if (row.second == text) return row.first;
    return std::nullopt;
  }
  static constexpr std::size_t size() { return N; }
};

}  // namespace qv
