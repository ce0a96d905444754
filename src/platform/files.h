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

// Where the save lives: the platform's per-user folder unless set.
const std::string& user_dir();
void set_user_dir(const std::string& dir);
std::string user_path(const std::string& name);

std::optional<std::string> read_text(const std::string& path);
// Writes a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a failed write leaves the old file whole.
bool write_text_atomic(const std::string& path, const std::string& text, std::string* error = nullptr);
bool exists(const std::string& path);
bool remove(const std::string& path);
bool rename(const std::string& from, const std::string& to);
long long size(const std::string& path);  // -1 when missing

}  // namespace qv::files
