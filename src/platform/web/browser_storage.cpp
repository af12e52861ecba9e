/*
 * Keeps a folder of the in-memory file system in step with IndexedDB, through JavaScript state
 * shared on Module.mfStorage. Mounting must come first: it creates the state and starts the
 * asynchronous read, and flushes do nothing until that read has ended.
 */
#include "platform/web/browser_storage.hpp"

#include <emscripten.h>

namespace mf::web {

namespace {

// The page can read `Module.mfStorage.flushes` (writes finished) to know that a change is stored.
EM_JS(void, mf_storage_mount, (const char* path), {
    var dir = UTF8ToString(path);
    var state = {ready : false, busy : false, again : false, flushes : 0, failed : false};
    Module.mfStorage = state;
    try {
        FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        console.warn('storage: no browser storage, progress is kept for this visit only: ' + e);
        state.failed = true;
        // Ready even without storage, or the waiting game would not start; failed turns later
        // flushes into no-ops.
        state.ready = true;
        return;
    }
    FS.syncfs(
        true, function(error) {
            if (error) console.warn('storage: the stored game could not be read, starting afresh: ' + error);
            state.ready = true;
        });
});

EM_JS(int, mf_storage_ready, (), { return Module.mfStorage && Module.mfStorage.ready ? 1 : 0; });

EM_JS(void, mf_storage_flush, (), {
    var state = Module.mfStorage;
    if (!state || !state.ready || state.failed) return;
    if (state.busy) {
        // One flag is enough: three calls during a write lead to a single further write, which
        // takes in the changes of all three.
        state.again = true;
        return;
    }
    state.busy = true;
    var write = function() {
        FS.syncfs(
            false, function(error) {
                if (error) console.warn('storage: the game could not be stored: ' + error);
                state.flushes++;
                if (state.again) {
                    state.again = false;
                    write();
                } else {
                    state.busy = false;
                }
            });
    };
    write();
});

}  // namespace

void MountPersistentFolder(const char* path) {
    mf_storage_mount(path);
}

bool PersistentFolderReady() {
    return mf_storage_ready() != 0;
}

void FlushPersistentFolder() {
    mf_storage_flush();
}

}  // namespace mf::web
