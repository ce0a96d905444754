/*
 * Streams an event kind as its text from EVENT_KINDS.
 */
#include "shift/event_kind.h"

#include <ostream>

namespace qv {

std::ostream& operator<<(std::ostream& os, EventKind k) { return os << name_of(k); }

}  // namespace qv
