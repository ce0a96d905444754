// The exit diary (kept on Android only).
#pragma once
#include "options/options_host.h"

namespace qv {

class Incident {
 public:
  void open(OptionsHost& h) {}
  void mark(OptionsHost& h) {}
};

}  // namespace qv
