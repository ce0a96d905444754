// What the bench's screen says, chosen from the bench's fields and the root's
// facts alone, so each choice can be checked without drawing.
#pragma once
#include <string>

#include "day/bench_host.h"
#include "platform/math2d.h"

namespace qv {

class Workshop;

namespace bench_screen {

// The speech bubble over the counter.
struct Bubble {
  std::string head, sub;
  bool urgent = false;  // drawn in red tones
  int crew = -1;        // the crew member speaking; -1 a customer
};
Bubble bubble(const Workshop& s, const BenchHost& h);

// Piece card i.
struct Card {
  std::string title, line, small, badge;  // the badge is the yellow counter tag
  bool gold_line = false;                 // the line itself is the counter note
  bool lit = false;                       // the selected card
  bool made = false;                      // carries a check badge
  bool dim = false;                       // nothing more can be made of it
  Color color;
};
Card card(const Workshop& s, const BenchHost& h, int i);

// The spare-part box.
struct Turbo {
  std::string top, bottom;
  bool enabled = false;
};
Turbo turbo(const Workshop& s, const BenchHost& h);

// The loadout box: the hammer held and its status line.
struct Loadout {
  std::string held, status;
  bool gold = false;
};
Loadout loadout(const Workshop& s, const BenchHost& h);

std::string launch(const Workshop& s, const BenchHost& h);
std::string footer(const Workshop& s, const BenchHost& h);

// The work table: caption over it, the stamp when finished, the preview text under it and its colour.
struct Table {
  std::string caption, stamp, preview;
  Color color;
};
Table table(const Workshop& s, const BenchHost& h);

// Name of the held hammer in the text language.
std::string held_name(const Workshop& s, const BenchHost& h);
// Name of a path by key in the text language; "" when unknown.
std::string path_name(const Workshop& s, const BenchHost& h, const std::string& key);
// The colour a path is drawn in; white when unknown.
Color path_color(const Workshop& s, const std::string& key);

}  // namespace bench_screen
}  // namespace qv
