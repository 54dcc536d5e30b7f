#pragma once

// The pieces of a corrupted-file corpus: a good text cut at every length, with bytes changed,
// random bytes, and random text of a format's own characters. Seeded, so every run makes the
// same corpus.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zel::test {

// `text` cut after 0, step, 2 x step... bytes, up to the whole text.
inline std::vector<std::string> cutsOf(std::string_view text, std::size_t step = 1) {
  std::vector<std::string> cuts;
  for (std::size_t length = 0; length <= text.size(); length += step) cuts.emplace_back(text.substr(0, length));
  return cuts;
}

// `text` with `count` bytes, picked at random, set to random values.
inline std::string withChangedBytes(std::string text, int count, std::mt19937& random) {
  for (int i = 0; i < count && !text.empty(); ++i)
    text[random() % text.size()] = static_cast<char>(random() % 256);
  return text;
}

// Up to `maxBytes` bytes of any value.
inline std::string randomBytes(std::size_t maxBytes, std::mt19937& random) {
  std::string bytes(random() % (maxBytes + 1), '\0');
  for (char& c : bytes) c = static_cast<char>(random() % 256);
  return bytes;
}

// Up to `maxBytes` bytes taken from `alphabet`.
inline std::string randomTextOf(std::string_view alphabet, std::size_t maxBytes, std::mt19937& random) {
  std::string text(random() % (maxBytes + 1), ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

}  // namespace zel::test
