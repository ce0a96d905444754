/*
 * Prints a screen state as the text name_of gives it.
 */
#include "kit/screen.h"

#include <ostream>

namespace qv {

std::ostream& operator<<(std::ostream& os, Screen s) { return os << name_of(s); }

}  // namespace qv
