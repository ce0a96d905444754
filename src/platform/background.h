// Work handed to a thread of its own: a result that takes a while to make and does
// not depend on where it is made (nothing but its inputs), waited for where it is
// first needed. Where no thread can be started the work runs at that first wait.
#pragma once
#include <future>
#include <type_traits>
#include <utility>

namespace qv {

template <class F>
std::shared_future<std::invoke_result_t<std::decay_t<F>>> in_background(F&& work) {
  return std::async(std::launch::async | std::launch::deferred, std::forward<F>(work)).share();
}

}  // namespace qv
