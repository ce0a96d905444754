// The town economy and its build levels.
#pragma once

namespace qv {

class Town {};

}  // namespace qv
