// The frame tests' shared set-up: a user data folder of the test's own, and a
// root started on it with the playback switch on.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/quorvane.h"
#include "platform/files.h"
#include "shift/trial.h"

namespace qv::test {

// Named after the process and the test, so parallel test runs never share a folder.
class UserDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files::set_data_root(QV_DATA);
    dir = std::filesystem::temp_directory_path() /
          ("qv_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    files::set_user_dir(dir.string());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

class RootFixture : public UserDirTest {
 protected:
  void SetUp() override {
    UserDirTest::SetUp();
    root = std::make_shared<Quorvane>();
    root->playback = true;
    auto err = root->startup();
    ASSERT_FALSE(err) << *err;
  }

  std::shared_ptr<Quorvane> root;
};

}  // namespace qv::test
