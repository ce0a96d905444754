// What only an Android phone or a web page offers the game: the current activity,
// the game's own installer class, the page's origin and a reload. The desktop has
// none of them; tests give fakes, so every path that uses them runs on Linux.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

// The current Android activity: a handle the installer class is called with.
class Activity {
 public:
  virtual ~Activity() = default;
};

// The game's installer class on Android (org.fernhollow.quorvane.UpdateInstaller).
class AndroidInstaller {
 public:
  virtual ~AndroidInstaller() = default;
  // A writable folder for downloads; "" when there is none.
  virtual std::string directory(Activity& activity) = 0;
  // Hands the package in the folder to the system installer: "settings", "installer",
  // "identity", "signature", or anything else for a failure.
  virtual std::string install(Activity& activity, int64_t code) = 0;
  // The system's record of the app's last exit, as JSON text.
  virtual std::string last_exit(Activity& activity) = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  // Android: the current activity and the installer class; null elsewhere.
  virtual std::shared_ptr<Activity> activity() { return nullptr; }
  virtual std::shared_ptr<AndroidInstaller> installer() { return nullptr; }
  // Web: the page's origin ("https://host[:port]"); "" elsewhere.
  virtual std::string page_origin() { return ""; }
  // Web: the browser's clock in milliseconds since the epoch.
  virtual double browser_time_ms() { return 0; }
  // Web: replaces the page's location without a history entry; false elsewhere.
  virtual bool replace_location(const std::string& path) { return false; }
};

// The device this program runs on (the desktop build: nothing of the above).
Device& this_device();

}  // namespace qv
