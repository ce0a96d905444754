#include "story/prologue.h"


namespace qv {

void Prologue::start(PrologueHost& h, bool quick, bool web) {
  short_ = quick;
  h.show_intro();
}

}  // namespace qv
