// A save killed at any moment: a child process writes the save over and over and
// is killed without warning, hundreds of times. After every kill the save must
// parse and hold exactly one whole version, never older than the last one seen,
// and the next save must still go through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "platform/json_util.h"
#include "platform/pcg32.h"
#include "root_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Version n of the save; lengths vary so a shorter version follows a longer one.
std::string version(int64_t n) {
  json save = {{"n", n}, {"stars_1", n % 4}, {"pad", std::string(size_t(200 + (n * 7919) % 3000), 'a' + char(n % 26))}};
  return save.dump();
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class SaveSurvival : public test::UserDirTest {};

TEST_F(SaveSurvival, KilledMidSaveKeepsTheOldOrTheNewVersionWhole) {
  const std::string path = files::user_path("rescue.json");
  ASSERT_TRUE(files::write_text_atomic(path, version(0)));
  Pcg32 rng(2024);
  int64_t last = 0;
  for (int kill = 0; kill < 300; ++kill) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int64_t n = last + 1;; ++n) files::write_text_atomic(path, version(n));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng.range(0, 3000)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::string text = read(path);
    json save = parse_json(text);
    ASSERT_TRUE(save.is_object()) << "kill " << kill << " left an unreadable save of " << text.size() << " bytes";
    int64_t n = save["n"].get<int64_t>();
    ASSERT_EQ(text, version(n)) << "kill " << kill << " left a mixed version";
    ASSERT_GE(n, last) << "kill " << kill << " went back to an older save";
    last = n;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "rescue.json" || name == "rescue.json.tmp") << "stray file " << name;
    }
  }
  EXPECT_GT(last, 0) << "no save went through between the kills";
  // Whatever the last kill left, the next save goes through and tidies up.
  ASSERT_TRUE(files::write_text_atomic(path, version(last + 1)));
  EXPECT_EQ(read(path), version(last + 1));
  EXPECT_FALSE(files::exists(path + ".tmp"));
}

}  // namespace
}  // namespace qv
