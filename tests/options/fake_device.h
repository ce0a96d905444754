// A stand-in for the phone or the web page: the activity, the installer class
// with its answers, the page's origin and its reloads.
#pragma once
#include <string>
#include <vector>

#include "platform/device.h"

namespace qv::test {

class FakeInstaller : public AndroidInstaller {
 public:
  std::string folder;
  std::string answer = "installer";
  std::string exit_record = "{}";
  std::vector<int64_t> installs;
  std::string directory(Activity&) override { return folder; }
  std::string install(Activity&, int64_t code) override {
    installs.push_back(code);
    return answer;
  }
  std::string last_exit(Activity&) override { return exit_record; }
};

class FakeDevice : public Device {
 public:
  std::shared_ptr<Activity> the_activity = std::make_shared<Activity>();
  std::shared_ptr<FakeInstaller> the_installer = std::make_shared<FakeInstaller>();
  std::string origin;
  std::vector<std::string> locations;
  std::shared_ptr<Activity> activity() override { return the_activity; }
  std::shared_ptr<AndroidInstaller> installer() override { return the_installer; }
  std::string page_origin() override { return origin; }
  double browser_time_ms() override { return 1767225600123.0; }
  bool replace_location(const std::string& path) override {
    locations.push_back(path);
    return true;
  }
};

}  // namespace qv::test
