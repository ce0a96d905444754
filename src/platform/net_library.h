// libcurl and libcrypto, opened the first time the game goes on line rather than
// linked: with what they pull in (TLS, Kerberos, LDAP, SSH...) they are some
// thirty libraries and about 10 MB of resident memory, and most sessions never
// touch the network. Each table is filled once, on whichever thread asks first.
#pragma once
#include <curl/curl.h>
#include <openssl/evp.h>

#include <string>

namespace qv::net {

struct Curl {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

struct Crypto {
  decltype(&::EVP_MD_CTX_new) md_ctx_new = nullptr;
  decltype(&::EVP_MD_CTX_free) md_ctx_free = nullptr;
  decltype(&::EVP_DigestInit_ex) digest_init = nullptr;
  decltype(&::EVP_DigestUpdate) digest_update = nullptr;
  decltype(&::EVP_DigestFinal_ex) digest_final = nullptr;
  decltype(&::EVP_sha256) sha256 = nullptr;
};

// The library's functions (libcurl globally initialised), or null when it cannot be
// opened or lacks one of them: the reason is logged once and kept in *_error().
const Curl* curl();
const Crypto* crypto();
const std::string& curl_error();
const std::string& crypto_error();

// Fills a table from the library at `soname`; false, with the table as it was and the
// reason in `error`, when it cannot be opened or lacks one of the functions.
// Exposed so a missing or foreign library can be tried in tests.
bool load(const char* soname, Curl& out, std::string& error);
bool load(const char* soname, Crypto& out, std::string& error);

}  // namespace qv::net
