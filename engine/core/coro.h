// Picks the coroutine header the toolchain has: GCC and current libc++ ship
// <coroutine>; the libc++ of Debian's Emscripten 3.1.6 has only the
// experimental one. Everything else says eng::coro::.
#pragma once

#if __has_include(<coroutine>) && !defined(HF_FORCE_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif
