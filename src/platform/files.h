// Files: the read-only data tree beside the executable and the user data directory.
// Both roots can be pointed elsewhere, so tests use temporary folders.
#pragma once
#include <optional>
#include <string>

namespace qv::files {

std::string exe_dir();
// The data tree (config/, art/, audio/, fonts/): <exe_dir>/data unless set.
const std::string& data_root();
void set_data_root(const std::string& dir);
std::string data_path(const std::string& rel);
bool data_exists(const std::string& rel);
std::optional<std::string> read_data_text(const std::string& rel);

// Where the save lives: the platform's per-user folder unless set; empty when no
// user folder could be found or made (then nothing is saved, see user_dir_problem).
const std::string& user_dir();
// Why user_dir() is empty, in one line; empty when there is a folder.
const std::string& user_dir_problem();
// The desktop rule for the per-user data folder: $XDG_DATA_HOME when it is an absolute
// path, else $HOME/.local/share when HOME is one; empty or relative values count as
// unset. Gives <base>/<org>/<app>, or nothing when neither variable names a folder.
std::optional<std::string> xdg_data_dir(const char* xdg_data_home, const char* home, const std::string& org,
                                        const std::string& app);
void set_user_dir(const std::string& dir);
std::string user_path(const std::string& name);  // empty when there is no user folder

std::optional<std::string> read_text(const std::string& path);
// Writes a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a failed write leaves the old file whole.
bool write_text_atomic(const std::string& path, const std::string& text, std::string* error = nullptr);
bool exists(const std::string& path);
bool remove(const std::string& path);
bool rename(const std::string& from, const std::string& to);
long long size(const std::string& path);  // -1 when missing

}  // namespace qv::files
