#pragma once
// File helpers for the player's files. Every write replaces the file atomically: a temporary file
// in the same folder is written, flushed to disk and renamed over the old one, so a crash at any
// moment leaves either the old or the new file, never a torn one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Writes `data` to `path` atomically. On failure returns false and says why in `error`.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
/// Whole file as bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
/// Moves a damaged file aside as "<name>.bad" (replacing an older one) so it is never destroyed.
/// Returns the new path, or an empty path when the move failed.
std::filesystem::path MoveAside(const std::filesystem::path& path);

}  // namespace engine
