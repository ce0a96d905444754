// Screen states and input routing: presses, drags, keys, back and pause.

#include <algorithm>
#include <cmath>

#include "frame/quorvane.h"
#include "platform/json_util.h"
#include "shift/trial.h"

namespace qv {

namespace {

using UI = Quorvane::UI;

bool in(const Rect& r, Vec2 p) { return r.has_point(p); }

// The pause and results pages share their three buttons.
void results_press(Quorvane& h, Vec2 p) {
  // One handler serves two pages, and this flag decides what the same three buttons do.
  bool paused = h.state == Screen::PAUSE;
  if (!paused && h.results_clock < 0.3) return;  // the page has only just opened
  // A daily run's pages belong to the daily.
  if (h.daily.active && (!paused || in(UI::BACK, p))) {
    // A finished daily run gets here with any press, a paused one only with BACK, which then opens
    // the daily page. TOP and NEXT on a paused daily fall through to the code below.
    if (in(UI::TOP, p) || paused) {
      h.daily.open(h);
    } else if (in(UI::NEXT, p)) {
      // The busy flag holds back a second start while one is under way.
      if (!h.daily.busy) h.daily.start(h, h.daily.rated);
    } else if (in(UI::BACK, p)) {
      h.home();
    }
    // Returns even when no button was hit, so a finished daily run cannot reach the campaign
    // branches below.
    return;
  }
  if (in(UI::TOP, p)) {
    // freeze() is a toggle: from PAUSE it goes back to the state it was called in.
    if (paused) return h.freeze();
    if (h.gained > 0) return h.after_win();
    return h.start(0);
  }
  if (in(UI::NEXT, p)) {
    // Another daily run, never a campaign night with the daily still active.
    if (h.daily.active) {
      if (!h.daily.busy) h.daily.start(h, h.daily.rated);
      return;
    }
    if (paused || h.gained > 0) return h.start(0);
    return h.workbench();
  }
  if (in(UI::BACK, p)) h.home();
}

// The first area that holds the point wins and returns. The globe is tested last, so a button
// lying over its playfield still gets the press.
void map_press(Quorvane& h, Vec2 p, int finger) {
  if (in(UI::RETURN, p)) return h.lobby();
  if (in(Daily::ENTER, p)) return h.daily.open(h);
  if (in(UI::HOME_BASE, p)) return h.castle_view();
  if (in(UI::RECIPES, p)) {
    h.state = Screen::RECIPES;
    // Leaving the map lets go of the steering finger, so a later drag or release with that id is
    // not taken for one that began here.
    h.control = -1;
    return;
  }
  if (in(UI::DIARY, p)) {
    h.state = Screen::ALBUM;
    h.control = -1;
    return h.cue("tap");
  }
  if (in(UI::RANK, p)) {
    // Flips the difficulty between 0 and 1, then selects the same level again under the new value.
    h.choose_difficulty(1 - h.difficulty);
    return h.select_level(h.level);
  }
  if (in(UI::LOCATE, p)) return h.select_level(h.next_main);
  // The runner button sits inside the go row; without the runner the whole row is GO.
  if (h.ali_available() && in(UI::RUNNER, p)) {
    h.state = Screen::RUNNER;
    h.control = -1;
    return h.cue("tap");
  }
  if (in(UI::GO, p)) return h.map_action();
  if (in(UI::PREV, p)) return h.select_level(h.level - 1);
  if (in(UI::FORWARD, p)) return h.select_level(h.level + 1);
  // The globe takes one finger at a time: a second press is ignored while control holds the first.
  // pressed_at stays the origin of the whole drag.
  if (in(MoonGlobe::PLAYFIELD, p) && h.control < 0) {
    h.pressed_at = p;
    h.control = finger;
    h.globe->begin();
  }
}

void album_press(Quorvane& h, Vec2 p) {
  if (in(UI::RETURN, p)) return h.home();
  if (in(Daily::BOOK, p)) {
    int reached = 0;
    for (const json& row : jget(h.daily_rules, "ribbons"))
      if (row.is_array() && !row.empty() && h.stars >= to_num(row[0], 1e18)) ++reached;
    // Picks the logbook page from the ribbons reached, in integer division: 0 or 1 reached gives
    // page 0, 2 to 6 give page 1, and 7 or more give page 2.
    h.daily.page = std::min(2, (3 + reached) / 5);
    h.state = Screen::LOGBOOK;
    h.control = -1;
    return;
  }
  if (in(UI::REPLAY, p)) return h.roll_story();
  if (in(UI::GO, p)) {
    if (h.completed) return h.roll_story(true);
    h.select_level(h.next_main);
    return h.home();
  }
  const json& story = jget(h.book, "story");
  // The array test sits in the loop condition, so a book without a story list simply has no
  // chapters to hit.
  for (int i = 0; story.is_array() && i < int(story.size()); ++i) {
    if (!in(UI::chapter_area(i), p)) continue;
    h.select_level(int(to_int(story[size_t(i)], 1, 1, 60)));
    return h.home();
  }
}

// A press on the flying gift is handled first, but not while the album covers the castle. The
// gift's place is worked out from the clock, so the 30 unit hit circle moves with it. Other
// presses go to the castle.
void castle_press(Quorvane& h, Vec2 p, int finger) {
  if (!h.album.active() && h.flying_gift >= 0 && (p - Daily::gift_at(h.clock)).length() <= 30) {
    const json& ribbons = jget(h.daily_rules, "ribbons");
    // An index past the ribbon list yields a null value and so an empty message. The conditional
    // makes a temporary, which this reference keeps alive to the end of the block.
    const json& row = ribbons.is_array() && size_t(h.flying_gift) < ribbons.size() ? ribbons[size_t(h.flying_gift)]
                                                                                    : json();
    h.castle.msg(row.is_array() && row.size() > 2 ? to_str(row[2]) : "", 3.0);
    return h.cue("squeak");
  }
  h.castle.tap(h, p, finger);
}

void shift_press(Quorvane& h, Vec2 p, int finger) {
  if (in(UI::PAUSE, p)) return h.freeze();
  if (in(UI::FAST, p)) return h.faster();
  // A press on the dial returns before control is set, so that finger does not steer afterwards.
  if ((p - h.skill_center()).length() <= UI::SKILL_RADIUS) {
    if (h.state == Screen::LIVE) h.cast();
    return;  // in the run-in the dial swallows the press
  }
  if (h.control >= 0) return;  // another finger steers
  h.control = finger;
  // Aims at once, without waiting for the finger to move.
  h.aim(p);
}

}  // namespace

// Turns an event into a key, a lifecycle step or a press, drag or release. True means the event
// was used up, and during playback that holds for every event. False leaves it to the caller.
bool Quorvane::input(const InputEvent& e) {
  using T = InputEvent::Type;
  if (playback) return true;
  switch (e.type) {
    case T::KeyDown:
      // Key repeats are used up without effect, so holding a key acts once.
      if (!e.repeat) key_press(e.key);
      return true;
    case T::Paused:
    case T::FocusLost:
    case T::BackRequest:
      lifecycle(e.type);
      return true;
    default:
      break;
  }
  bool touch = e.type == T::TouchDown || e.type == T::TouchUp || e.type == T::TouchDrag;
  bool mouse = e.type == T::MouseDown || e.type == T::MouseUp || e.type == T::MouseMotion;
  if (!touch && !mouse) return false;
  // Only the left button presses; every motion of the mouse is a drag of its finger.
  if ((e.type == T::MouseDown || e.type == T::MouseUp) && e.finger != MOUSE_LEFT) return false;
  // The mouse gets one fixed finger id for down, motion and up, so the comparisons with control
  // work the same for mouse and touch.
  int finger = mouse ? MOUSE : e.finger;
  // Events arrive in outer coordinates. The inverse of the root's transform brings them into the
  // space in which the button areas are laid out.
  Vec2 point = global_transform().inverse().apply(e.pos);
  if (e.type == T::TouchDown || e.type == T::MouseDown) {
    press(point, finger);
  } else if (e.type == T::TouchUp || e.type == T::MouseUp) {
    release(point, finger);
  } else {
    drag(point, finger);
  }
  return true;
}

// Sends a press to the handler of the current screen. The state is copied first, so the chain goes
// by the screen that was showing when the press came, whatever a handler changes.
void Quorvane::press(Vec2 p, int finger) {
  const Screen s = state;
  // The scenes cannot be skipped: a press only opens the film's tap gate.
  if (s == Screen::INTRO) return start_film_sound();
  if (s == Screen::VIGNETTE) return;
  // The sound button is tested ahead of the screen's own areas. On the shift and castle screens it
  // is left out, and the same spot belongs to the game.
  if (s != Screen::LIVE && s != Screen::READY && s != Screen::CASTLE && in(UI::SOUND, p)) return audio_toggle();
  if (s == Screen::TITLE) {
    if (in(UI::SETTINGS, p)) return options();
    if (in(UI::GO, p)) return begin();
    if (in(UI::THEATER, p)) return first_scene(true);
    if (in(UI::TITLE_REPLAY, p)) return intro_begin(false, false);
  } else if (s == Screen::OPTIONS) {
    menu.tap(*this, p);
  } else if (s == Screen::MAP) {
    map_press(*this, p, finger);
  } else if (s == Screen::RUNNER) {
    if (in(UI::RETURN, p)) return home();
    if (in(UI::FIRE_CHOICE, p)) return choose_runner(false);
    if (in(UI::ALI_CHOICE, p)) return choose_runner(true);
  } else if (s == Screen::RECIPES) {
    if (in(UI::RETURN, p)) return home();
    if (in(UI::GO, p)) return map_action();
  } else if (s == Screen::ALBUM) {
    album_press(*this, p);
  } else if (s == Screen::LOGBOOK) {
    if (in(UI::RETURN, p)) {
      state = Screen::ALBUM;
      control = -1;
      return;
    }
    daily.press(*this, p, true);
  } else if (s == Screen::DAILY) {
    daily.press(*this, p);
  } else if (s == Screen::CASTLE) {
    castle_press(*this, p, finger);
  } else if (s == Screen::BASE) {
    hab.tap(*this, p, finger);
  } else if (s == Screen::MARKET) {
    market.tap(*this, p, finger);
  } else if (s == Screen::BENCH) {
    shop.tap(*this, p, finger);
  } else if (s == Screen::READY || s == Screen::LIVE) {
    shift_press(*this, p, finger);
  } else if (s == Screen::DRAFT) {
    for (int i = 0; i < 3; ++i)
      if (in(UI::option_area(i), p)) return take_module(i);
  } else if (s == Screen::PAUSE || s == Screen::END) {
    results_press(*this, p);
  }
}

void Quorvane::drag(Vec2 p, int finger) {
  // The day's two screens follow every finger themselves.
  if (state == Screen::MARKET) return market.drag(*this, p, finger);
  if (state == Screen::BENCH) return shop.drag(*this, p, finger);
  if (finger != control) return;
  if (state == Screen::READY || state == Screen::LIVE) return aim(p);
  if (state == Screen::MAP && globe->dragging) {
    // Passes the full offset from where the press began, not the step since the last motion,
    // because pressed_at is not moved here.
    globe->rotate_by(p - pressed_at);
    // The globe counts from 0 and levels from 1, so selection 4 is level 5. The test avoids
    // selecting again on motions that stay on the same level.
    if (globe->selection + 1 != level) select_level(globe->selection + 1, false);
  }
}

void Quorvane::release(Vec2 p, int finger) {
  if (state == Screen::MARKET) return market.release(finger);
  if (state == Screen::BENCH) return shop.release(*this, finger);
  // Lifting a finger that does not hold control must not end the gesture of the one that does.
  if (finger != control) return;
  if (state == Screen::MAP && globe->dragging) {
    int index = globe->finish(p);
    select_level(index + 1, false);
    cue("metal_click", -12);
  }
  control = -1;
}

// Keys run the same methods as the buttons. M and Escape come before the tests for a screen and so
// work on all of them; what Escape does is settled in back_action().
void Quorvane::key_press(Key key) {
  const Screen s = state;
  if (key == Key::M) return audio_toggle();
  if (key == Key::ESCAPE) return back_action();
  // The market keeps its own pause. Elsewhere freeze() ignores the key unless a shift is ready,
  // live or paused.
  if (key == Key::P) return s == Screen::MARKET ? market.pause() : freeze();
  if (key == Key::F) {
    if (s == Screen::LIVE) faster();
    return;
  }
  if ((key == Key::LEFT || key == Key::RIGHT) && s == Screen::MAP)
    return select_level(level + (key == Key::LEFT ? -1 : 1));
  // Relies on the three digit keys having consecutive values: NUM_1 gives module 0 and NUM_3 gives
  // module 2, matching the option areas in press().
  if (key >= Key::NUM_1 && key <= Key::NUM_3 && s == Screen::DRAFT) return take_module(int(key) - int(Key::NUM_1));
  if (key == Key::R && (s == Screen::PAUSE || s == Screen::END)) {
    // A daily run retries as another daily run.
    if (!daily.active) return start(0);
    if (!daily.busy) daily.start(*this, daily.rated);
    return;
  }
  // From here on the key is Space or Return, which stands for the main action of the screen.
  if (key != Key::SPACE && key != Key::RETURN) return;
  if (s == Screen::INTRO) return start_film_sound();
  if (s == Screen::TITLE) return begin();
  if (s == Screen::MAP) return map_action();
  if (s == Screen::RECIPES || s == Screen::ALBUM) return home();
  if (s == Screen::CASTLE) {
    // An open album page is closed first; the castle is left only when back() had nothing to
    // close.
    if (!album.back(*this)) leave_castle();
    return;
  }
  if (s == Screen::BASE) return workbench();
  if (s == Screen::MARKET) return market.action(*this);
  if (s == Screen::BENCH) return start(0);
  if (s == Screen::LIVE) return cast();
  if (s == Screen::PAUSE) return freeze();
  // Goes through press() at the middle of the top button, so the short delay after opening and the
  // daily run's own routing in results_press() apply to the key too.
  if (s == Screen::END) return press(UI::TOP.center(), MOUSE);
}

// Maps x to a steering value with 270 as the centre: 375 gives 0.5, and 480 would give 1 but is
// cut to 0.91. Without a race the call does nothing.
void Quorvane::aim(Vec2 p) {
  if (race) race->aim = std::clamp((p.x - 270.0) / 210.0, -0.91, 0.91);
}

// Toggles the pause. READY and LIVE are remembered in before, so a pause during the run-in returns
// to the run-in. Any other state is left alone. The steering finger is dropped, so it has to press
// again after the pause.
void Quorvane::freeze() {
  if (state == Screen::PAUSE) {
    state = before;
    sync_sound();
    cue("tap");
  } else if (state == Screen::READY || state == Screen::LIVE) {
    control = -1;
    before = state;
    state = Screen::PAUSE;
    sync_sound();
  }
}

void Quorvane::back_action() {
  const Screen s = state;
  // The album inside the castle takes the step back first. Without this test an open page would
  // lead straight home.
  if (s == Screen::CASTLE && album.back(*this)) return;
  // Has to come before the general END case below, which would lead a daily run home.
  if (s == Screen::END && daily.active) return daily.open(*this);
  if (s == Screen::TITLE) {
    quit_requested = true;
  } else if (s == Screen::OPTIONS) {
    close_options();
  } else if (s == Screen::DAILY) {
    daily.back(*this);
  } else if (s == Screen::LOGBOOK) {
    state = Screen::ALBUM;
    control = -1;
  } else if (s == Screen::RUNNER || s == Screen::ALBUM || s == Screen::BENCH || s == Screen::END ||
             s == Screen::CASTLE || s == Screen::RECIPES) {
    home();
  } else if (s == Screen::MAP) {
    lobby();
  } else if (s == Screen::MARKET) {
    market.back(*this);
  } else if (s == Screen::BASE) {
    castle_view();
  } else if (s == Screen::LIVE || s == Screen::READY || s == Screen::PAUSE) {
    freeze();
  }
}

// Handles back, pause and loss of focus coming from the platform. Back is an ordinary step; the
// other two stop what is running, and loss of focus also ends held gestures.
void Quorvane::lifecycle(InputEvent::Type kind) {
  using T = InputEvent::Type;
  if (playback) return;
  if (kind == T::BackRequest) return back_action();
  // A gesture held on the counter is dropped, even before the day has begun: its finger may never come back up.
  if (state == Screen::MARKET) market.cancel_touch();
  if (state == Screen::MARKET && market.mode == Market::Mode::open && market.started) market.pause();
  // The state test matters because freeze() is a toggle: called on a paused shift it would resume
  // it.
  if (state == Screen::READY || state == Screen::LIVE) freeze();
  if (kind != T::FocusLost) return;
  // The drag's fingers may come back up elsewhere: end every drag where it stands.
  if (state == Screen::MAP && globe->dragging) select_level(globe->selection + 1);
  // Whichever finger holds the bench's gesture, the fifth as much as the mouse.
  if (state == Screen::BENCH) shop.release_all(*this);
  control = -1;
}

}  // namespace qv
