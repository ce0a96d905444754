// The self-updater; a node so it can own its network requests.
#pragma once
#include "platform/node.h"

namespace qv {

class Updates : public Node {};

}  // namespace qv
