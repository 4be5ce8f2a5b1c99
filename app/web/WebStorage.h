#pragma once
// The player's data folder in the browser: the emscripten file system folder the game writes its
// save and settings into, mirrored into the browser's IndexedDB so it survives reloads. Files are
// still replaced by a rename (engine::WriteFileAtomically), and each mirror pass stores its
// changes in one IndexedDB transaction, so a reload finds the old record or the new, never a mix.
// The playable ad keeps no data: its folder is in memory only.

namespace app {

class WebStorage {
 public:
  /// The folder the run uses as its data folder.
  static const char* DataFolder();
  /// Mounts the folder, reads back what the browser stored, then calls `ready` (on a later tick).
  static void Mount(void (*ready)());
  /// Starts a mirror pass when files were written since the last one (one pass at a time; a
  /// write during a pass gets another).
  static void Persist();
};

}  // namespace app
