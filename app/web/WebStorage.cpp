/*
 * Mirrors the game's data folder into IndexedDB through emscripten's file system. Mount loads the
 * stored files, then re-enters C++ through an exported function to start the run; later Persist
 * calls copy changes out, governed by flags on the JavaScript Module object. The playable build
 * skips both copies.
 */
#include "app/web/WebStorage.h"

#include <emscripten.h>

namespace app {
namespace {
void (*onReady)() = nullptr;

// Mounts IndexedDB's mirror at `dir` and reads it back, then calls kelvana_storage_ready.
EM_JS(void, MountStoredFolder, (const char* dirText), {
  var dir = UTF8ToString(dirText);
  try { FS.mkdir(dir); } catch (e) {}
  FS.mount(IDBFS, {}, dir);
  Module.kelvanaStorage = {busy: false};
  FS.syncfs(true, function(err) {
    if (err) console.warn('kelvana: the stored data folder cannot be read back (' + err + '); starting without it');
    // What the browser gave back, before the game writes anything (the browser tests read it).
    Module.kelvanaRestoredFiles = FS.readdir(dir).filter(function(n) { return n !== '.' && n !== '..'; });
    // Called even after a failed read, so the run still starts.
    Module['_kelvana_storage_ready']();
  });
});

// The zero timeout lets Mount return before the callback runs, as the asynchronous IndexedDB path
// does.
EM_JS(void, MountMemoryFolder, (), {
  setTimeout(function() { Module['_kelvana_storage_ready'](); }, 0);
});

// The changed flag is cleared before the copy starts, so a write made meanwhile sets it again and
// is not lost.
EM_JS(void, StoreFolder, (), {
  var s = Module.kelvanaStorage;
  if (!s || s.busy || !Module.kelvanaFilesChanged) return;
  Module.kelvanaFilesChanged = false;
  s.busy = true;
  FS.syncfs(false, function(err) {
    // Must precede the nested persist call below, which would otherwise return at the busy check.
    s.busy = false;
    if (err) {
      console.warn('kelvana: the data folder cannot be stored in this browser (' + err + ')');
      Module.kelvanaFilesChanged = true;
    }
    if (Module.kelvanaFilesChanged) Module['_kelvana_persist']();
    else if (Module.onKelvanaStored) Module.onKelvanaStored();
  });
});
}  // namespace

const char* WebStorage::DataFolder() {
#ifdef KELVANA_PLAYABLE
  return "/tmp/kelvana";
#else
  return "/kelvana";
#endif
}

void WebStorage::Mount(void (*ready)()) {
  onReady = ready;
#ifdef KELVANA_PLAYABLE
  MountMemoryFolder();
#else
  MountStoredFolder(DataFolder());
#endif
}

void WebStorage::Persist() {
#ifndef KELVANA_PLAYABLE
  StoreFolder();
#endif
}

}  // namespace app

extern "C" {
EMSCRIPTEN_KEEPALIVE void kelvana_storage_ready() {
  if (app::onReady) app::onReady();
}
EMSCRIPTEN_KEEPALIVE void kelvana_persist() { app::WebStorage::Persist(); }
}
