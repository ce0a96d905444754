// The daily's pages on the overlay: the daily screen with its tabs and the
// calendar, the logbook, the task box of a run, the results and the flying gift.
#include "daily/daily.h"
#include "frame/hud.h"

namespace qv {

void Daily::draw(Hud& u) {}
void Daily::draw_log(Hud& u) {}
void Daily::show_gift(Hud& u, int ribbon) {}
void Daily::rule_bar(Hud& u) {}
void Daily::result(Hud& u) {}
void Daily::schedule(Hud& u) {}
void Daily::show_board(Hud& u) {}
void Daily::show_prizes(Hud& u) {}

}  // namespace qv
