// The root's screen states. Code compares enumerators, so a misspelt state does
// not build; the text of each state is for logs, traces and the exit diary.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "platform/enum_names.h"

namespace qv {

enum class Screen : uint8_t {
  MENU,  // before start-up has set the first real screen
  INTRO,
  TITLE,
  OPTIONS,
  MAP,
  RUNNER,
  RECIPES,
  ALBUM,
  LOGBOOK,
  DAILY,
  CASTLE,
  BASE,
  DISTRESS,
  OPENING,
  FINALE,
  VIGNETTE,
  MARKET,
  BENCH,
  READY,
  LIVE,
  DRAFT,
  PAUSE,
  END,
};

inline constexpr EnumNames<Screen, 23> SCREENS{{{
    {Screen::MENU, "menu"},         {Screen::INTRO, "intro"},     {Screen::TITLE, "title"},
    {Screen::OPTIONS, "options"},   {Screen::MAP, "map"},         {Screen::RUNNER, "runner"},
    {Screen::RECIPES, "recipes"},   {Screen::ALBUM, "album"},     {Screen::LOGBOOK, "logbook"},
    {Screen::DAILY, "daily"},       {Screen::CASTLE, "castle"},   {Screen::BASE, "base"},
    {Screen::DISTRESS, "distress"}, {Screen::OPENING, "opening"}, {Screen::FINALE, "finale"},
    {Screen::VIGNETTE, "vignette"}, {Screen::MARKET, "market"},   {Screen::BENCH, "bench"},
    {Screen::READY, "ready"},       {Screen::LIVE, "live"},       {Screen::DRAFT, "draft"},
    {Screen::PAUSE, "pause"},       {Screen::END, "end"},
}}};
static_assert(SCREENS.complete() && SCREENS.size() == size_t(Screen::END) + 1, "every screen state needs its text");

constexpr std::string_view name_of(Screen s) { return SCREENS.name(s); }
constexpr std::optional<Screen> screen_named(std::string_view text) { return SCREENS.parse(text); }

// Prints the state's text (test failures, logs).
std::ostream& operator<<(std::ostream& os, Screen s);

}  // namespace qv
