#pragma once
// Text and binary resources shipped in content/. A TextResource is a cheap reference that reads
// its file only when asked.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/result.h"

namespace quorrel {

namespace resources {
// The environment's choice of the content folder: $QUORREL_CONTENT_DIR, the installed content
// relative to the executable (../share/quorrel/content from bin/), "content" beside the
// executable's folder or one of its parents, "./content". A run decides its folder once (a
// --content-dir wins) and hands it to what reads there (Folders, platform/folders.h).
std::string ContentFolder();
std::string PathOf(const std::string& contentFolder, const std::string& relativePath);
// Read like files::ReadText: regular files only, at most maxBytes.
Result<std::string> ReadText(const std::string& contentFolder, const std::string& relativePath,
                             std::size_t maxBytes = std::size_t{64} << 20);
// The "content" folder inside `folder` or the nearest of its parents that has one; empty when
// none has. ContentFolder() asks this of the executable's folder.
std::string FindContentBeside(const std::string& folder);
}  // namespace resources

class TextResource {
 public:
  virtual ~TextResource() = default;
  virtual std::string Name() const = 0;     // relative path or a label
  virtual std::string ReadAll() const = 0;  // empty text when it cannot be read
  // The text, or why it cannot be read: a missing file is named, where ReadAll would only give
  // empty text.
  virtual Result<std::string> Read() const { return ReadAll(); }
};

using TextResourcePtr = std::shared_ptr<const TextResource>;

// A resource file under `contentFolder`, named by its relative path.
TextResourcePtr MakeContentResource(std::string contentFolder, std::string relativePath);
// A resource whose text is held in memory (tests, generated levels).
TextResourcePtr MakeTextResource(std::string name, std::string text);

}  // namespace quorrel
