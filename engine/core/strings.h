// Small text helpers. The toolchains we target (GCC 12, Emscripten 3.1)
// have no <format>, so text is built by appending pieces.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

namespace detail {
inline void AppendPiece(std::string& out, std::string_view s) { out.append(s); }
inline void AppendPiece(std::string& out, const char* s) { out.append(s); }
inline void AppendPiece(std::string& out, const std::string& s) { out.append(s); }
inline void AppendPiece(std::string& out, char c) { out.push_back(c); }
inline void AppendPiece(std::string& out, bool b) { out.append(b ? "true" : "false"); }
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
void AppendPiece(std::string& out, T v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
// Floats go through printf: Emscripten's libc++ has no floating to_chars.
void AppendFloat(std::string& out, double v, bool single);
template <std::floating_point T>
void AppendPiece(std::string& out, T v) {
  AppendFloat(out, static_cast<double>(v), sizeof(T) == sizeof(float));
}
template <class E>
  requires std::is_enum_v<E>
void AppendPiece(std::string& out, E v) {
  AppendPiece(out, static_cast<std::underlying_type_t<E>>(v));
}
}  // namespace detail

// Concatenates the arguments: Cat("Pool with tag ", tag, " doesn't exist").
template <class... Args>
std::string Cat(const Args&... args) {
  std::string out;
  (detail::AppendPiece(out, args), ...);
  return out;
}

// Shortest text that reads back as the same float ("0.5", "15.8").
inline std::string FloatText(float v) { return Cat(v); }

// Fixed-point text with `decimals` places ("12.346"), for traces and labels.
std::string FixedText(double v, int decimals);

}  // namespace eng
