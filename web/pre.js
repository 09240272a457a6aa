// Runs before the game's code (linked with --pre-js). The saves folder
// /saves lives in IndexedDB: it is filled from there before main() runs, so
// the store opens on the player's progress, and the game copies it back
// after every write (library_neonroad.js). A browser that refuses the storage
// (private browsing, storage turned off) leaves /saves in memory: the game
// plays on and the page says that progress will not be kept.
// The page's address may add options of the game's command line (README),
// e.g. ?args=--autopilot%20--level%203.
Module.arguments = ['--data-dir', '/saves'].concat(
  (new URLSearchParams(location.search).get('args') || '').split(' ').filter(Boolean),
);
Module.neonSaves = { persistent: false, flushing: false, again: false, flushed: 0, problem: '' };
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var saves = Module.neonSaves;
  var refused = function (problem) {
    saves.persistent = false;
    saves.problem = String(problem || 'no storage');
    console.error('neonroad: error: the browser refused storage for the saves (' + saves.problem + ')');
    if (Module.onSavesRefused) Module.onSavesRefused(saves.problem);
  };
  FS.mkdir('/saves');
  try {
    FS.mount(IDBFS, {}, '/saves');
  } catch (error) {
    refused(error);
    return;
  }
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) {
      try {
        FS.unmount('/saves');
      } catch (ignored) {}
      refused(error && error.message ? error.message : error);
    } else {
      saves.persistent = true;
    }
    removeRunDependency('saves');
  });
});
