#include "platform/device.h"

namespace qv {

Device& this_device() {
  // The desktop build has no activity, installer or page.
  static Device desktop;
  return desktop;
}

}  // namespace qv
