/*
 * Finds one folder for the game's data and one for the user's files, and reads, writes and probes
 * files by path. Each folder is worked out on first use and kept in a function-local static, which
 * its setter overwrites, so path strings built earlier still name the old folder. Relative data
 * names go through data_path to read_text; user file names go through user_path, which gives an
 * empty string when there is no user folder.
 */
#include "platform/files.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv::files {
namespace fs = std::filesystem;

std::string exe_dir() {
  static std::string dir = [] {
    char* base = SDL_GetBasePath();
    std::string d = base ? base : "./";
    SDL_free(base);
    // Callers append "/..." themselves: "/opt/game/" becomes "/opt/game", and the data root
    // "/opt/game/data".
    if (!d.empty() && d.back() == '/') d.pop_back();
    return d;
  }();
  return dir;
}

static std::string& data_root_ref() {
  static std::string root = exe_dir() + "/data";
  return root;
}
const std::string& data_root() { return data_root_ref(); }
void set_data_root(const std::string& dir) { data_root_ref() = dir; }
std::string data_path(const std::string& rel) { return data_root() + "/" + rel; }
bool data_exists(const std::string& rel) { return exists(data_path(rel)); }
std::optional<std::string> read_data_text(const std::string& rel) { return read_text(data_path(rel)); }

std::optional<std::string> xdg_data_dir(const char* xdg_data_home, const char* home, const std::string& org,
                                        const std::string& app) {
  // Relative values count as unset: XDG_DATA_HOME="cache" falls through to HOME, and
  // HOME="/home/a/" then gives "/home/a/.local/share/org/app".
  auto usable = [](const char* v) { return v && v[0] == '/'; };
  auto trimmed = [](std::string d) {
    while (!d.empty() && d.back() == '/') d.pop_back();
    return d;
  };
  std::string base;
  if (usable(xdg_data_home)) {
    base = trimmed(xdg_data_home);
  } else if (usable(home)) {
    base = trimmed(home) + "/.local/share";
  } else {
    return std::nullopt;
  }
  return base + "/" + org + "/" + app;
}

namespace {

struct UserDir {
  std::string dir, problem;
};

UserDir& user_dir_state() {
  static UserDir u = [] {
    UserDir out;
#if defined(__linux__) && !defined(__ANDROID__)
    // SDL's own lookup takes an empty XDG_DATA_HOME as a folder at the root of the file system.
    auto d = xdg_data_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), "fernhollow", "quorvane");
    if (!d) {
      out.problem = "no user data folder: neither XDG_DATA_HOME nor HOME names one, so progress will not be saved";
      return out;
    }
    std::error_code ec;
    fs::create_directories(*d, ec);
    // Asks for the folder itself, because create_directories also returns false when it already
    // exists.
    if (!fs::is_directory(*d)) {
      out.problem = "cannot make the user data folder " + *d + ": " + ec.message() + "; progress will not be saved";
      return out;
    }
    out.dir = *d;
#else
    // SDL creates this folder and hands over the string, which must go back through SDL_free.
    char* pref = SDL_GetPrefPath("fernhollow", "quorvane");
    if (pref) {
      out.dir = pref;
      if (!out.dir.empty() && out.dir.back() == '/') out.dir.pop_back();
    } else {
      out.problem = std::string("no user data folder (") + SDL_GetError() + "), so progress will not be saved";
    }
    SDL_free(pref);
#endif
    return out;
  }();
  return u;
}

}  // namespace

const std::string& user_dir() { return user_dir_state().dir; }
const std::string& user_dir_problem() { return user_dir_state().problem; }
// Creates nothing here; write_text_atomic makes a missing parent folder when it saves.
void set_user_dir(const std::string& dir) {
  user_dir_state().dir = dir;
  user_dir_state().problem = dir.empty() ? "no user data folder, so progress will not be saved" : "";
}
// Without the check, an empty folder would turn "save" into "/save" at the file system's root.
std::string user_path(const std::string& name) { return user_dir().empty() ? "" : user_dir() + "/" + name; }

// An empty file gives an empty string; nullopt means it could not be read.
std::optional<std::string> read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

// Writes a sibling ".tmp" and renames it over the target, so a failed write leaves the old file
// whole.
bool write_text_atomic(const std::string& path, const std::string& text, std::string* error) {
  // Reads errno, so cleanup calls must restore the value they may overwrite before this runs.
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::error_code ec;
  fs::path target(path);
  // The error is ignored because a missing folder makes the open below fail and report it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp);
  size_t done = 0;
  while (done < text.size()) {
    // A write may take fewer bytes than offered: if 4 of 10 go through, the next pass offers 6
    // from offset 4.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return fail("cannot write " + tmp);
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot flush " + tmp);
  }
  // Must follow the flush, or a power cut could leave the new name on incomplete contents.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace " + path);
  }
  // The rename lives in the folder's entry: flush the folder too, so a power cut
  // right after a save still finds the new file under its name.
  std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  // Best effort: the new file is already in place, so a failure here still returns true.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// True for folders too; links are followed, so a dangling one counts as absent.
bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}
bool remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }
// Replaces an existing target file, but fails across file systems.
bool rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }
// -1 sets failure apart from an empty file's 0.
long long size(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

}  // namespace qv::files
