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
// The local ad layer's settings: ads.json beside the game (kept by the
// service worker for offline starts), with the address's adSettings (a JSON
// object, e.g. ?adSettings={"countdown":2,"fillRate":0.5}) over its keys.
// The game reads the result from /web/ads.json and says in one line what is
// wrong with it; without either the layer runs on its defaults. Fetched at
// once, beside the game's own download; the start waits for it at most 3 s.
Module.neonAdSettings = (function () {
  var fromAddress = new URLSearchParams(location.search).get('adSettings');
  var served = fetch('ads.json', { credentials: 'same-origin', cache: 'no-cache' })
    .then(function (response) { return response.ok ? response.text() : ''; })
    .catch(function () { return ''; });
  var late = new Promise(function (resolve) { setTimeout(function () { resolve(''); }, 3000); });
  return Promise.race([served, late]).then(function (text) {
    if (fromAddress === null) return text;
    try {
      var base = text ? JSON.parse(text) : {};
      var over = JSON.parse(fromAddress);
      if (base && typeof base === 'object' && !Array.isArray(base) && over && typeof over === 'object' && !Array.isArray(over)) {
        return JSON.stringify(Object.assign(base, over));
      }
    } catch (ignored) {}
    return fromAddress;  // as it is: the game names what is wrong with it
  });
})();
Module.neonSaves = { persistent: false, flushing: false, again: false, flushed: 0, problem: '' };
Module.preRun = Module.preRun || [];
// The runtime's GL layer turns on every WebGL extension the browser offers
// when the game's context is made, each a round trip to the GPU process
// (tens of milliseconds of a blocked page on a phone). The game uses one:
// the compile's completion status, so that nothing waits for a compile.
Module.preRun.push(function () {
  if (typeof GL != 'object' || typeof GL.initExtensions != 'function') return;
  GL.initExtensions = function (context) {
    context = context || GL.currentContext;
    if (!context || context.initExtensionsDone) return;
    context.initExtensionsDone = true;
    context.GLctx.getExtension('KHR_parallel_shader_compile');
  };
});
Module.preRun.push(function () {
  addRunDependency('ad-settings');
  Module.neonAdSettings.then(function (text) {
    FS.mkdir('/web');
    if (text) FS.writeFile('/web/ads.json', text);
    removeRunDependency('ad-settings');
  });
});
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
