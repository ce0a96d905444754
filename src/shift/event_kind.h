// The kinds of entries in the model's `events` list. Code names them by
// enumerator, so a misspelt kind does not build; the text of each kind is for
// the state hash, traces and logs.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "platform/enum_names.h"

namespace qv {

enum class EventKind : uint8_t {
  HIT,
  POP,
  CROWN,
  READY,
  BURST,
  OUCH,
  DODGE,
  WARN,
  LOOT,
  MOD,
  SPLIT,
  STACK,
  BREAK,
  FREED,
  FORM,
  SOS,
  MISS,
  BOSS,
  WAVE,
  INCOMING,
  FIRE,
  BOUNCE,
  BEAM,
  INK_LOCK,
  INK_FIRE,
  INK_SPLASH,
  INK_EVADE,
  INK_CLEAR,
  RAGE_REACT,
  CLOCK_OFF,
  TRUCK_DONE,
};

inline constexpr EnumNames<EventKind, 31> EVENT_KINDS{{{
    {EventKind::HIT, "hit"},
    {EventKind::POP, "pop"},
    {EventKind::CROWN, "crown"},
    {EventKind::READY, "ready"},
    {EventKind::BURST, "burst"},
    {EventKind::OUCH, "ouch"},
    {EventKind::DODGE, "dodge"},
    {EventKind::WARN, "warn"},
    {EventKind::LOOT, "loot"},
    {EventKind::MOD, "mod"},
    {EventKind::SPLIT, "split"},
    {EventKind::STACK, "stack"},
    {EventKind::BREAK, "break"},
    {EventKind::FREED, "freed"},
    {EventKind::FORM, "form"},
    {EventKind::SOS, "sos"},
    {EventKind::MISS, "miss"},
    {EventKind::BOSS, "boss"},
    {EventKind::WAVE, "wave"},
    {EventKind::INCOMING, "incoming"},
    {EventKind::FIRE, "fire"},
    {EventKind::BOUNCE, "bounce"},
    {EventKind::BEAM, "beam"},
    {EventKind::INK_LOCK, "ink_lock"},
    {EventKind::INK_FIRE, "ink_fire"},
    {EventKind::INK_SPLASH, "ink_splash"},
    {EventKind::INK_EVADE, "ink_evade"},
    {EventKind::INK_CLEAR, "ink_clear"},
    {EventKind::RAGE_REACT, "rage_react"},
    {EventKind::CLOCK_OFF, "clock_off"},
    {EventKind::TRUCK_DONE, "truck_done"},
}}};
static_assert(EVENT_KINDS.complete() && EVENT_KINDS.size() == size_t(EventKind::TRUCK_DONE) + 1,
              "every event kind needs its text");

constexpr std::string_view name_of(EventKind k) { return EVENT_KINDS.name(k); }
constexpr std::optional<EventKind> event_kind(std::string_view text) { return EVENT_KINDS.parse(text); }

// Prints the kind's text (test failures, logs).
std::ostream& operator<<(std::ostream& os, EventKind k);

}  // namespace qv
