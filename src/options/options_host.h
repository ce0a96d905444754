// What the options screen and the exit diary ask of the root. They are
// stand-ins yet and ask nothing; each grows this as it is built.
#pragma once

namespace qv {

class OptionsHost {
 public:
  virtual ~OptionsHost() = default;
};

}  // namespace qv
