// The collection book of befriended monsters.
#pragma once

namespace qv {

class Album {};

}  // namespace qv
