/*
 * Moves whole files in and out of strings as raw bytes, with no line-end conversion, so tests can
 * plant exact contents and compare them.
 */
#pragma once

// Small helpers for tests on real files.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace zel::core::library::fixtures {

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier contents; the stream closes on return, so the bytes can be read back at
// once.
inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zel::core::library::fixtures
