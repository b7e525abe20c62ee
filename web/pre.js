// Part of game.js, run before the game starts. The saves folder lives in the page's
// IndexedDB: it is mounted and filled from there before main() runs, and copied back
// (whole files, asynchronously) whenever the game asks, which it does after every frame that
// wrote a save and when the page goes hidden.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  Module['addRunDependency']('gorvex-saves');
  FS.syncfs(true, function (error) {
    if (error) console.error('Gorvex: cannot read the saves from the browser storage: ' + error);
    Module['removeRunDependency']('gorvex-saves');
  });
});

Module['gorvexSaves'] = {
  busy: false,
  again: false,
  stamp: '',
  copies: 0,  // finished copies, for tests that wait for one
  waiting: [],

  // What the folder's files look like now: names, sizes and write times.
  stampOf: function (path) {
    var parts = [];
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var node = FS.lookupPath(path + '/' + name).node;
      parts.push(name + ':' + (node.usedBytes || 0) + ':' + node.timestamp);
    });
    return parts.join('|');
  },

  save: function (path, onlyIfChanged) {
    var self = this;
    var stamp = self.stampOf(path);
    if (onlyIfChanged && stamp === self.stamp) return;
    if (self.busy) { self.again = true; return; }
    self.busy = true;
    self.stamp = stamp;
    FS.syncfs(false, function (error) {
      self.busy = false;
      if (error) console.error('Gorvex: cannot write the saves to the browser storage: ' + error);
      self.copies++;
      if (self.again) { self.again = false; self.save(path, false); return; }
      var waiting = self.waiting;
      self.waiting = [];
      waiting.forEach(function (resolve) { resolve(); });
    });
  },

  // Resolves once everything written so far is in the browser's storage.
  settled: function () {
    var self = this;
    if (!self.busy && self.stamp === self.stampOf('/saves')) return Promise.resolve();
    return new Promise(function (resolve) {
      self.waiting.push(resolve);
      if (!self.busy) self.save('/saves', false);
    });
  }
};
