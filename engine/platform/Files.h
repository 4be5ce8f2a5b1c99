#pragma once
// File helpers for the player's files. Every write replaces the file atomically: a temporary file
// in the same folder is written, flushed to disk and renamed over the old one, so a crash at any
// moment leaves either the old or the new file, never a torn one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Writes `data` to `path` atomically. On failure returns false and says why in `error`.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
/// Largest file read from outside. Nothing the game reads comes near it; the bound keeps a device
/// or a runaway file (`--input /dev/zero`) from eating the memory.
inline constexpr std::size_t kMaxReadBytes = std::size_t{16} << 20;  // 16 MiB

/// Whole file as bytes, or nullopt when it cannot be read: missing, not a regular file (a folder,
/// a device, a pipe), larger than kMaxReadBytes, or a read error. `error` then says why ("is not
/// a regular file"); the caller's message names the file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

/// Moves a damaged file aside so it is never destroyed: to "<name>.bad", or when that is taken
/// to the first free "<name>.bad.1", "<name>.bad.2", ... Older copies are never replaced or
/// deleted (the name is claimed with an exclusive rename or link, so a race cannot overwrite one
/// either). Returns the new path, or an empty path when the file could not be moved; the caller
/// must then leave the file alone.
std::filesystem::path MoveAside(const std::filesystem::path& path);

}  // namespace engine
