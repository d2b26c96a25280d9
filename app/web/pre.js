// Runs inside hordefield.js before the program starts, in the page and under
// node alike. In the page the save folder (/save) is kept in IndexedDB:
// read back before main() runs, and copied there after every save (the
// program asks through Module.hfPersist when it syncs the folder, see
// engine/platform/durable_file.cpp).
// Under node the data package (hordefield.data) is read from the working
// folder: run it from build/web/app.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/save';
  try { FS.mkdir(dir); } catch (e) { /* already there */ }
  if (typeof window === 'undefined' || typeof indexedDB === 'undefined') return;  // node: memory only
  var persistent = false;  // only once the stored copy was read may we overwrite it
  var busy = false, again = false;
  Module['hfPersist'] = function () {
    if (!persistent) return;
    if (busy) { again = true; return; }
    busy = true;
    // One IndexedDB transaction per sync: a closed tab keeps either the
    // previous copy or this one, each a complete save.
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('Hordefield: the game could not be saved in this browser (' + err + ')');
      if (again) { again = false; Module['hfPersist'](); }
    });
  };
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    console.warn('Hordefield: no storage in this browser, the game is not kept (' + e + ')');
    return;
  }
  addRunDependency('hf-save');
  FS.syncfs(true, function (err) {
    if (err) {
      console.warn('Hordefield: the saved game could not be read from this browser (' + err + '); it is left as it was and nothing is saved this time');
    } else {
      persistent = true;
    }
    removeRunDependency('hf-save');
  });
});
