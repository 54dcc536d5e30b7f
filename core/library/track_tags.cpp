#include "core/library/track_tags.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tfilestream.h>
#include <taglib/tstring.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <string_view>

#include "core/library/audio_fingerprint.h"
#include "core/library/edited_copy.h"
#include "core/library/path_text.h"

namespace zel::core::library {
namespace {

// TagLib prints its complaints about odd files to the console; the library has nothing to say.
class SilentDebugListener : public TagLib::DebugListener {
 public:
  ~SilentDebugListener() override = default;
  void printMessage(const TagLib::String&) override {}
};

void silenceTagLib() {
  static std::once_flag once;
  std::call_once(once, [] {
    static SilentDebugListener listener;  // lives until the process ends, as TagLib keeps a pointer
    TagLib::setDebugListener(&listener);
  });
}

std::string utf8(const TagLib::String& text) { return text.to8Bit(true); }

TagLib::String tagText(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

// A year of 0 or less clears the year.
unsigned writtenYear(std::int32_t year) { return year > 0 ? static_cast<unsigned>(year) : 0u; }

// An MPEG file with an ID3v1 tag and neither an ID3v2 nor an APE tag: such files often carry
// their real genre as the ID3v1 comment, since the ID3v1 genre is only a number from a fixed
// list. The stripped comment when that rule applies and gives a genre.
std::optional<TagLib::String> id3v1CommentGenre(TagLib::File* file) {
  auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
  if (mpeg == nullptr || !mpeg->hasID3v1Tag() || mpeg->hasID3v2Tag() || mpeg->hasAPETag()) return std::nullopt;
  const TagLib::ID3v1::Tag* id3v1 = mpeg->ID3v1Tag(false);
  if (id3v1 == nullptr) return std::nullopt;
  const TagLib::String comment = id3v1->comment().stripWhiteSpace();
  if (comment.isEmpty()) return std::nullopt;
  return comment;
}

// The name without its extension: the extension starts at the last dot that is not the name's
// first character, so ".mp3", "." and ".." are all stem.
std::string_view stemOf(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  if (name == "..") return name;
  return name.substr(0, dot);
}

// A damaged header can make TagLib's length overflow (an MP3 whose frame count, or an Ogg file
// whose last granule position, is far too large comes back as -2147483648 ms). Such a length, and
// any other that no track has, counts as unknown rather than being shown and sorted as a length.
constexpr int longestTrackMilliseconds = 24 * 60 * 60 * 1000;

double lengthSeconds(int milliseconds) {
  if (milliseconds <= 0 || milliseconds > longestTrackMilliseconds) return 0;
  return milliseconds / 1000.0;
}

std::string trimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// What the tag writer accepts: a file with a tag and a length.
bool isEditable(const TagLib::FileRef& file) {
  return !file.isNull() && file.tag() != nullptr && file.audioProperties() != nullptr &&
         file.audioProperties()->lengthInMilliseconds() > 0;
}

// The edited copy of a file, shown to the tag library under the original's name: the library
// tells a file's type by its name's extension, which the copy's name hides from the folder scan.
class CopyStream final : public TagLib::FileStream {
 public:
  CopyStream(const std::filesystem::path& copy, std::string typeName)
      : TagLib::FileStream(copy.c_str()), typeName_(std::move(typeName)) {}
  TagLib::FileName name() const override { return typeName_.c_str(); }

 private:
  std::string typeName_;
};

std::expected<void, std::string> saveTags(const std::filesystem::path& copy, const std::string& typeName,
                                          const api::LibraryTagChange& change) {
  CopyStream stream(copy, typeName);
  TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
  if (!isEditable(file)) return std::unexpected("not a readable audio file");

  // Saving such a file adds an ID3v2 tag, under which the comment rule no longer applies; the
  // genre the library shows would silently turn into the ID3v1 number's name. Carry it over.
  const auto commentGenre = id3v1CommentGenre(file.file());

  TagLib::Tag* tag = file.tag();
  if (change.artist) tag->setArtist(tagText(*change.artist));
  if (change.title) tag->setTitle(tagText(*change.title));
  if (change.album) tag->setAlbum(tagText(*change.album));
  if (change.genre) tag->setGenre(tagText(*change.genre));
  if (change.year) tag->setYear(writtenYear(*change.year));
  if (commentGenre && !change.genre) {
    // Only into the new ID3v2 tag: the ID3v1 tag keeps its own genre number and comment.
    auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file());
    mpeg->ID3v2Tag(true)->setGenre(*commentGenre);
  }
  if (!file.save()) return std::unexpected("the file cannot be saved");
  return {};
}

// Whether every field of the change reads back from the copy as it was written.
bool readsBackAs(const std::filesystem::path& copy, const std::string& typeName, const api::LibraryTagChange& change) {
  CopyStream stream(copy, typeName);
  const TagLib::FileRef file(&stream, false);
  const TagLib::Tag* tag = file.isNull() ? nullptr : file.tag();
  if (tag == nullptr) return false;
  const auto same = [](const std::optional<std::string>& wanted, const TagLib::String& read) {
    return !wanted || utf8(read) == *wanted;
  };
  return same(change.artist, tag->artist()) && same(change.title, tag->title()) &&
         same(change.album, tag->album()) && same(change.genre, tag->genre()) &&
         (!change.year || tag->year() == writtenYear(*change.year));
}

}  // namespace

TrackTags readTags(const std::filesystem::path& path) {
  silenceTagLib();
  TrackTags tags;
  const TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Fast);
  if (!file.isNull()) {
    if (const TagLib::Tag* tag = file.tag(); tag != nullptr) {
      tags.artist = utf8(tag->artist());
      tags.title = utf8(tag->title());
      tags.album = utf8(tag->album());
      tags.genre = utf8(tag->genre());
      tags.year = static_cast<std::int32_t>(tag->year());
    }
    if (const auto genre = id3v1CommentGenre(file.file())) tags.genre = utf8(*genre);
    if (const TagLib::AudioProperties* audio = file.audioProperties(); audio != nullptr)
      tags.duration = lengthSeconds(audio->lengthInMilliseconds());
  }
  return fillTagsFromFileName(std::move(tags), path);
}

std::expected<void, std::string> writeTags(const std::filesystem::path& path, const api::LibraryTagChange& change) {
  silenceTagLib();
  const auto failure = [&](const std::string& why) {
    return std::unexpected("cannot write tags of " + displayPath(path) + ": " + why);
  };
  if (!isEditable(TagLib::FileRef(path.c_str(), true, TagLib::AudioProperties::Fast)))
    return failure("not a readable audio file");
  // A file the user may not write is refused as before, although its folder alone would let a
  // copy take its place.
  if (::access(path.c_str(), W_OK) != 0) return failure("the file cannot be saved");
  const auto before = fingerprintOf(path);
  if (!before) return failure("not a readable audio file");

  // The tags go into a copy; the original is replaced only once the copy is on disk, plays as the
  // original did and reads back as written. A full disk, a kill or a tag library that damages a
  // file (a FLAC file with bytes between its metadata and its audio, a short Ogg file, an MP3 with
  // junk) then leave the original as it was.
  auto copy = EditedCopy::make(path);
  if (!copy) return failure(copy.error());
  // The type the file was opened as above.
  const std::string typeName = path.filename().native();
  if (auto saved = saveTags(copy->path(), typeName, change); !saved) return failure(saved.error());
  if (auto synced = copy->sync(); !synced) return failure(synced.error());
  const auto after = fingerprintOf(copy->path());
  if (!after || *after != *before) return failure("the edited file would not play as before");
  if (!readsBackAs(copy->path(), typeName, change)) return failure("the tags do not read back as written");
  if (auto replaced = copy->replaceOriginal(); !replaced) return failure(replaced.error());
  return {};
}

TrackTags tagsFromFileName(const std::filesystem::path& path) {
  TrackTags tags;
  const auto name = pathToUtf8(path.filename());
  // A name with no UTF-8 form gives no text to show; the tags stay empty.
  if (!name) return tags;
  std::string text(stemOf(*name));
  for (char& c : text)
    if (c == '_') c = ' ';
  const auto separator = text.size() >= 3 ? text.find(" - ") : std::string::npos;
  if (separator == std::string::npos) {
    tags.title = trimSpaces(text);
    return tags;
  }
  tags.artist = trimSpaces(std::string_view(text).substr(0, separator));
  tags.title = trimSpaces(std::string_view(text).substr(separator + 3));
  return tags;
}

TrackTags fillTagsFromFileName(TrackTags tags, const std::filesystem::path& path) {
  if (!tags.artist.empty() && !tags.title.empty()) return tags;
  const TrackTags derived = tagsFromFileName(path);
  if (tags.title.empty()) tags.title = derived.title;
  if (tags.artist.empty()) tags.artist = derived.artist;
  return tags;
}

}  // namespace zel::core::library
