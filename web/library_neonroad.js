// The page's side of engine/platform/web/BrowserPage.cpp, linked with
// --js-library: the saves' copy to IndexedDB, the frames the page hears of,
// the sound while the page is hidden, and the pixel ratio the canvas is
// sized by.
mergeInto(LibraryManager.library, {
  neon_saves_persistent: function () {
    return Module.neonSaves && Module.neonSaves.persistent ? 1 : 0;
  },

  // One copy at a time; writes during a copy ask for one more after it, so
  // the storage always ends up with the last write.
  neon_saves_flush__deps: ['$FS'],
  neon_saves_flush: function () {
    var saves = Module.neonSaves;
    if (!saves || !saves.persistent) return;
    if (saves.flushing) {
      saves.again = true;
      return;
    }
    saves.flushing = true;
    var done = function (error) {
      if (error) {
        console.error('neonroad: error: could not copy the saves to the browser storage (' + error + ')');
      }
      if (saves.again) {
        saves.again = false;
        FS.syncfs(false, done);
        return;
      }
      saves.flushing = false;
      saves.flushed += 1;
    };
    FS.syncfs(false, done);
  },

  // The page's sticky user activation: a sound context made after it plays.
  neon_user_has_interacted: function () {
    var activation = navigator.userActivation;
    return !activation || activation.hasBeenActive ? 1 : 0;
  },

  neon_frame_shown: function () {
    if (Module.onFrameShown) Module.onFrameShown();
  },

  // A new tab that cannot reach back into the game's page.
  neon_open_url: function (url) {
    var opened = window.open(UTF8ToString(url), '_blank');
    if (!opened) return 0;
    try {
      opened.opener = null;
    } catch (ignored) {}
    return 1;
  },

  neon_page_failed: function (reason) {
    if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(reason));
  },

  // Hidden pages should be silent: the browser keeps Web Audio playing.
  neon_audio_paused__deps: ['$AL'],
  neon_audio_paused: function (paused) {
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (!context || !context.audioCtx) continue;
      if (paused) context.audioCtx.suspend();
      else context.audioCtx.resume();
    }
  },

  // The safe-area insets (the notch, rounded corners, home bar) in canvas
  // pixels, left, top, right, bottom, into four floats at `out`. A hidden
  // probe padded by env(safe-area-inset-*) measures them; a test can stand
  // in for a phone by setting --neon-safe-left (and -top, -right, -bottom)
  // on the page's root.
  neon_safe_area: function (out) {
    var probe = Module.neonSafeAreaProbe;
    if (!probe) {
      probe = document.createElement('div');
      var edge = function (name) {
        return 'var(--neon-safe-' + name + ', env(safe-area-inset-' + name + ', 0px))';
      };
      probe.style.cssText = 'position: fixed; left: 0; top: 0; width: 0; height: 0; visibility: hidden; ' +
        'pointer-events: none; padding: ' + edge('top') + ' ' + edge('right') + ' ' + edge('bottom') + ' ' +
        edge('left') + ';';
      document.body.appendChild(probe);
      Module.neonSafeAreaProbe = probe;
    }
    var style = getComputedStyle(probe);
    var canvas = Module.canvas;
    var ratio = canvas && canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
    var edges = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom];
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = (parseFloat(edges[i]) || 0) * ratio;
  },

  // The canvas's pixels per CSS pixel: the render scale goes no lower than
  // one pixel per CSS pixel.
  neon_canvas_pixel_ratio: function () {
    var canvas = Module.canvas;
    return canvas && canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
  },

  // SDL sizes the canvas at its CSS size times this ratio. A phone's full
  // ratio (3 and more) would fill several million pixels a frame; past
  // twice the CSS size, or about a 1080p frame, the game draws fewer pixels
  // and the browser scales them up, which keeps it at 60 frames a second
  // where the full resolution would not. Never below the CSS size.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var canvas = Module.canvas;
    var width = canvas ? canvas.clientWidth : 0;
    var height = canvas ? canvas.clientHeight : 0;
    var maxRatio = Module.neonMaxPixelRatio || 2.0;
    var maxPixels = Module.neonMaxCanvasPixels || 1920 * 1080;
    if (width > 0 && height > 0) maxRatio = Math.min(maxRatio, Math.sqrt(maxPixels / (width * height)));
    return Math.max(1.0, Math.min(ratio, maxRatio));
  },
});
