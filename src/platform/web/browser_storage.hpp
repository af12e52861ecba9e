#pragma once
// The player's files in the browser: one folder kept in IndexedDB through emscripten's IDBFS. The folder
// is read back once before the game starts and written out after every change, so a closed tab loses
// nothing. A browser without IndexedDB (a private window may refuse it) leaves the folder in memory:
// the game plays, said once in the console, and forgets at the end.

namespace mf::web {

// Mounts the folder and starts reading it back; the game waits for `PersistentFolderReady`.
void MountPersistentFolder(const char* path);
bool PersistentFolderReady();
// Writes the folder out; calls made while a write runs are folded into one more after it.
void FlushPersistentFolder();

}  // namespace mf::web
