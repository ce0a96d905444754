/*
 * Opens libcurl and libcrypto at run time and collects the addresses of their functions in two
 * tables. Each library is loaded inside a function-local static, so one thread does the work while
 * others wait, and later calls read the stored outcome, failure included. A Binder fills a local
 * table first, and the caller's table is written once every name has been found.
 */
#include "platform/net_library.h"

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include "platform/os.h"

namespace qv::net {

namespace {

#define QV_SONAME_NUMBER(n) #n
// The second macro lets OPENSSL_VERSION_MAJOR expand before # turns it into text: a major of 3
// gives "libcrypto.so.3".
#define QV_SONAME(stem, n) stem QV_SONAME_NUMBER(n)
// The names the libraries' development packages link against.
constexpr const char* CURL_SONAME = "libcurl.so.4";
// Follows the headers compiled against, so the function types in the table match the library that
// is opened.
constexpr const char* CRYPTO_SONAME = QV_SONAME("libcrypto.so.", OPENSSL_VERSION_MAJOR);
#undef QV_SONAME
#undef QV_SONAME_NUMBER

void* open_library(const char* soname, std::string& error) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
  // the library's symbols out of other libraries' lookups.
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    error = std::string("cannot load ") + soname + ": " + (why ? why : "not found");
  }
  return lib;  // stays open for the rest of the run
}

// Looks the functions up one by one; the first that is missing is named.
struct Binder {
  void* lib;
  const char* soname;
  std::string& error;
  bool ok = true;

  template <class F>
  void operator()(const char* name, F& out) {
    // After a miss the remaining lookups do nothing, so `error` keeps the first missing name.
    if (!ok) return;
    void* address = dlsym(lib, name);
    if (!address) {
      ok = false;
      error = std::string(soname) + " has no " + name;
      return;
    }
    out = reinterpret_cast<F>(address);
  }

  template <class Table>
  bool finish(Table& out, const Table& found) {
    // Closing the library on failure leaves no dangling pointers with the caller, since `out` has
    // received nothing from it.
    if (ok) out = found;
    else dlclose(lib);
    return ok;
  }
};

struct Loaded {
  bool ok = false;
  std::string error;
};

}  // namespace

bool load(const char* soname, Curl& out, std::string& error) {
  void* lib = open_library(soname, error);
  if (!lib) return false;
  Curl c;
  Binder bind{lib, soname, error};
  bind("curl_global_init", c.global_init);
  bind("curl_easy_init", c.easy_init);
  bind("curl_easy_setopt", c.easy_setopt);
  bind("curl_easy_perform", c.easy_perform);
  bind("curl_easy_getinfo", c.easy_getinfo);
  bind("curl_easy_cleanup", c.easy_cleanup);
  bind("curl_easy_strerror", c.easy_strerror);
  bind("curl_slist_append", c.slist_append);
  bind("curl_slist_free_all", c.slist_free_all);
  bind("curl_multi_init", c.multi_init);
  bind("curl_multi_add_handle", c.multi_add_handle);
  bind("curl_multi_remove_handle", c.multi_remove_handle);
  bind("curl_multi_perform", c.multi_perform);
  bind("curl_multi_info_read", c.multi_info_read);
  bind("curl_multi_cleanup", c.multi_cleanup);
  return bind.finish(out, c);
}

bool load(const char* soname, Crypto& out, std::string& error) {
  void* lib = open_library(soname, error);
  if (!lib) return false;
  Crypto c;
  Binder bind{lib, soname, error};
  bind("EVP_MD_CTX_new", c.md_ctx_new);
  bind("EVP_MD_CTX_free", c.md_ctx_free);
  bind("EVP_DigestInit_ex", c.digest_init);
  bind("EVP_DigestUpdate", c.digest_update);
  bind("EVP_DigestFinal_ex", c.digest_final);
  bind("EVP_sha256", c.sha256);
  return bind.finish(out, c);
}

namespace {

Curl curl_table;
Crypto crypto_table;

const Loaded& curl_loaded() {
  static const Loaded loaded = [] {
    Loaded l;
    l.ok = load(CURL_SONAME, curl_table, l.error);
    // If this fails the table is already filled, but `ok` turns false and curl() returns null.
    if (l.ok && curl_table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      l.ok = false;
      l.error = std::string(CURL_SONAME) + " could not be initialised";
    }
    if (!l.ok) os::log_warning("network: " + l.error);
    return l;
  }();
  return loaded;
}

const Loaded& crypto_loaded() {
  static const Loaded loaded = [] {
    Loaded l;
    l.ok = load(CRYPTO_SONAME, crypto_table, l.error);
    if (!l.ok) os::log_warning("network: " + l.error);
    return l;
  }();
  return loaded;
}

}  // namespace

const Curl* curl() { return curl_loaded().ok ? &curl_table : nullptr; }
const Crypto* crypto() { return crypto_loaded().ok ? &crypto_table : nullptr; }
// Asking for the error also triggers the load if nothing has yet; the string is empty after a
// success.
const std::string& curl_error() { return curl_loaded().error; }
const std::string& crypto_error() { return crypto_loaded().error; }

}  // namespace qv::net
