// What the home screens (the castle, the collection book, the crew base) ask
// of the root. They are stand-ins yet and ask nothing; each grows this as it is built.
#pragma once

namespace qv {

class HomeHost {
 public:
  virtual ~HomeHost() = default;
};

}  // namespace qv
