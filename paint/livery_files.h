// paint/livery_files.h — painted liveries on disk: six PNG slots per car, under the working directory.
//
//   folder     <working directory>/Livery/ (the platform's separator)
//   file name  "Livery_" + car + slot + ".png", digits only: car 3 slot 0 is Livery_30.png, car 12
//              slot 3 Livery_123.png; a built-in livery's "slot" (value - 99) is negative, so car 3
//              on built-in livery 0 merges into Livery_3-99.png
//
// The painter is the only writer and never deletes a file; erasing the save store leaves them. A
// write goes to a temporary file in the same folder, is flushed to the disk and then renamed over
// the old one, so a crash or a full disk mid-save leaves the previous livery whole.
//
// Reading: a missing folder or file reads as nothing, silently (a slot never painted). A file that
// is not a PNG the decoder accepts, or is over 4096x4096, reads as nothing with one "LIVERY: ..."
// line; the caller then leaves the car's texture as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace paint {

// The largest livery image read back: four times the canvas each way.
inline constexpr int kMaxLiverySide = 4096;

std::filesystem::path liveryFolder(); // the working directory's "Livery" folder
std::string liveryFileName(int car, int slot);
std::filesystem::path liveryPath(int car, int slot);

// nullptr when the slot has no file (silent) or the file is unusable (one log line).
[[nodiscard]] std::shared_ptr<engine::Texture> readLivery(int car, int slot);

// What a write did: `problem` says why not, for the caller's log line.
struct LiveryWrite {
    bool written = false;
    std::string problem;
};

// Creates `folder` when needed and replaces `folder / name` atomically. Any thread: it logs nothing
// and reads no process state (the painter writes on a worker and logs on the main thread).
[[nodiscard]] LiveryWrite writeLiveryFile(const engine::Texture& texture, const std::filesystem::path& folder,
                                          const std::string& name);

// The same for a car's slot in liveryFolder(), on the calling (main) thread, with one log line when
// the texture is empty or the disk refuses (the old file, if any, is left as it was).
bool writeLivery(const engine::Texture& texture, int car, int slot);

} // namespace paint
