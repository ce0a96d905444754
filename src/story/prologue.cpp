#include "story/prologue.h"

#include "frame/quorvane.h"

namespace qv {

void Prologue::start(Quorvane& h, bool quick, bool web) {
  short_ = quick;
  h.state = Screen::INTRO;
}

}  // namespace qv
