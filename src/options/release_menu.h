// The options screen.
#pragma once

namespace qv {

class ReleaseMenu {};

}  // namespace qv
