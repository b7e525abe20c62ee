#pragma once
// The standard coroutine support, under std:: as C++20 names it, from whichever header this
// standard library has: the libc++ of the browser build's compiler (clang 14) ships it only as
// <experimental/coroutine>, in std::experimental. That compiler also finds coroutine_traits
// there by itself (with -Wdeprecated-experimental-coroutine, which the web build turns off).
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
