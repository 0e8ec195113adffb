// The page: three tabs (Type, Convert, Tools) over the WebAssembly module.
// Typing runs on this thread (a key must be answered before the browser acts
// on it); conversion runs in convert-worker.js. What is typed is kept in
// localStorage, the learned words in IndexedDB (the user store's SQLite file),
// and a failure of either is told on the page without losing the text.
"use strict";

const $ = (id) => document.getElementById(id);
const USER_PATH = "/varnel/user.sqlite";
const DICTIONARY_PATH = "/varnel/words.sqlite";
const TEXT_KEY = "varnel.text";
const PREFS_KEY = "varnel.prefs";

// Timings the benchmarks read.
const timings = { keys: [], engineKeys: [] };
window.varnelTimings = timings;

function say(element, bengali, english, kind = "info") {
  element.textContent = "";
  if (!bengali && !english) return;
  element.dataset.kind = kind;
  element.append(bengali + " ");
  const en = document.createElement("span");
  en.lang = "en";
  en.textContent = english;
  element.append(en);
}

function download(blob, name) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

// ---- Tabs: arrows move between them, as a tab list does.
function setupTabs() {
  const tabs = [...document.querySelectorAll('[role="tab"]')];
  const show = (tab, focus) => {
    for (const t of tabs) {
      const on = t === tab;
      t.setAttribute("aria-selected", String(on));
      t.tabIndex = on ? 0 : -1;
      $(t.getAttribute("aria-controls")).hidden = !on;
    }
    if (focus) tab.focus();
    if (tab.id === "tab-type") $("editor").focus();
  };
  for (const tab of tabs) {
    tab.addEventListener("click", () => show(tab, false));
    tab.addEventListener("keydown", (e) => {
      const i = tabs.indexOf(tab);
      const next = { ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: tabs.length - 1 }[e.key];
      if (next === undefined) return;
      e.preventDefault();
      show(tabs[(next + tabs.length) % tabs.length], true);
    });
  }
}

// ---- Storage: IndexedDB for the learned words, refused or damaged alike
// reported and survived.
const storage = {
  db: null,
  open() {
    return new Promise((resolve, reject) => {
      let request;
      try {
        request = indexedDB.open("varnel", 1);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore("files");
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error("blocked"));
    });
  },
  run(mode, action) {
    return new Promise((resolve, reject) => {
      const tx = this.db.transaction("files", mode);
      const request = action(tx.objectStore("files"));
      tx.oncomplete = () => resolve(request.result);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new Error("aborted"));
    });
  },
  get(key) { return this.run("readonly", (s) => s.get(key)); },
  put(key, value) { return this.run("readwrite", (s) => s.put(value, key)); },
};

function loadPrefs() {
  try {
    return JSON.parse(localStorage.getItem(PREFS_KEY) || "{}") || {};
  } catch {
    return {};
  }
}

function savePrefs(prefs) {
  try {
    localStorage.setItem(PREFS_KEY, JSON.stringify(prefs));
  } catch {
    // told with the text, which fails the same way
  }
}

// ---- Typing.
class Typing {
  constructor(varnel) {
    this.varnel = varnel;
    this.editor = $("editor");
    this.rows = $("rows");
    this.status = $("type-status");
    this.field = varnel.field();
    this.compStart = -1; // where the composition starts in the editor, or -1
    this.compLength = 0;
    this.keyHandled = false;
    this.waiting = null; // a text change not yet written (render)
    this.flushTask = 0;
    this.saveTimer = 0;
    this.rowItems = [];
    this.activeRow = "";
    this.placedAt = -1;
    this.placing = 0;
    this.caret = new CaretMeasure(this.editor);
    this.learning = "none"; // "stored", "visit" (storage refused), "none"
    this.prefs = loadPrefs();
    $("layout").value = this.prefs.layout || "phonetic";
    $("private").checked = !!this.prefs.private;
    this.prefs.switches = this.prefs.switches || {};
    this.showSwitches();
    this.applySettings();
    this.restoreText();
    this.listen();
  }

  // The adapter's switches (but Learn, which the private switch sets), with
  // Bengali names beside its English labels.
  showSwitches() {
    const bengali = {
      Suggestions: "প্রস্তাব দেখান", Autocorrect: "স্বয়ংক্রিয় সংশোধন", NumberPick: "১–৯ দিয়ে সারি বাছাই",
      PlainPreselection: "যা লিখেছি তা-ই আগে", BengaliDigits: "বাংলা অঙ্ক", Danda: "দাঁড়ি (।)",
      Visarga: "বিসর্গ (ঃ)", LooseTyping: "ঢিলেঢালা বানান",
    };
    const box = $("switches");
    for (const s of this.varnel.settingsSchema()) {
      if (s.name === "Learn") continue;
      const label = document.createElement("label");
      label.className = "check";
      const input = document.createElement("input");
      input.type = "checkbox";
      input.name = s.name;
      input.checked = this.prefs.switches[s.name] ?? s.default;
      input.addEventListener("change", () => {
        this.prefs.switches[s.name] = input.checked;
        savePrefs(this.prefs);
        this.applySettings();
      });
      const en = document.createElement("span");
      en.lang = "en";
      en.textContent = s.label;
      label.append(input, (bengali[s.name] || "") + " ", en);
      box.append(label);
    }
  }

  applySettings() {
    const settings = { ...this.prefs.switches };
    if ($("private").checked) settings.Learn = false;
    this.render(this.field.apply(settings, $("layout").value));
  }

  restoreText() {
    try {
      const text = localStorage.getItem(TEXT_KEY);
      if (text) this.editor.value = text;
      this.textStored = true;
    } catch {
      this.textStored = false;
      say(this.status, "এই ব্রাউজার এখানে কিছু রাখতে দিচ্ছে না: পাতা বন্ধ করলে লেখা থাকবে না, কপি করে রাখুন।",
        "This browser refuses storage here: the text will not survive closing the page, so copy it.", "warn");
    }
  }

  saveText() {
    if (!this.textStored) return;
    try {
      localStorage.setItem(TEXT_KEY, this.editor.value);
    } catch {
      this.textStored = false;
      say(this.status, "লেখা আর জমা রাখা যাচ্ছে না (জায়গা নেই বা নিষেধ); লেখা পাতায় আছে, কপি করে রাখুন।",
        "The text can no longer be stored (no room, or refused); it is still on the page: copy it.", "warn");
    }
  }

  // Renders a reaction: the commit replaces the composition (or the
  // selection), the new composition follows it, the caret after it. With
  // `later`, the text is written in a task of its own right after the key's
  // (before the next frame is drawn): Chromium charges a text area's change
  // made while a key event is dispatched some 2 ms, and one made outside it
  // a tenth of that. Anything that reads or changes the text area, and the
  // next key, writes a waiting change first (flush).
  render(r, later = false) {
    if (!r || !r.redraw) return;
    this.flush();
    const e = this.editor;
    let start = this.compStart;
    let end = start + this.compLength;
    if (start < 0) {
      start = e.selectionStart;
      end = e.selectionEnd;
    }
    const text = r.commit + r.preedit;
    this.waiting = { text, start, end, commit: !!r.commit, key: later };
    if (r.preedit) {
      this.compStart = start + r.commit.length;
      this.compLength = r.preedit.length;
    } else {
      this.compStart = -1;
      this.compLength = 0;
    }
    this.showRows(r);
    if (!later) this.flush();
    else if (!this.flushTask) this.flushTask = setTimeout(() => this.flush(), 0);
  }

  flush() {
    clearTimeout(this.flushTask);
    this.flushTask = 0;
    const w = this.waiting;
    if (!w) return;
    this.waiting = null;
    const started = performance.now();
    const e = this.editor;
    if (w.text !== e.value.slice(w.start, w.end)) e.setRangeText(w.text, w.start, w.end, "end");
    else e.setSelectionRange(w.start + w.text.length, w.start + w.text.length);
    if (w.commit) {
      this.saveText();
      this.scheduleLearningSave();
    }
    // The bench counts the write with the key it belongs to.
    if (w.key && timings.keys.length) timings.keys[timings.keys.length - 1] += performance.now() - started;
  }

  // The rows window: its items are kept and rewritten (a key changes a text
  // or two), and one listener on the list picks.
  showRows(r) {
    const list = this.rows;
    if (!r.rows.length || !r.preedit) {
      if (!list.hidden) list.hidden = true;
      this.placedAt = -1;
      return;
    }
    const items = this.rowItems;
    for (let i = 0; i < r.rows.length; i++) {
      let item = items[i];
      if (!item) {
        const li = document.createElement("li");
        li.role = "option";
        li.id = "row-" + i;
        li.dataset.index = String(i);
        const n = document.createElement("span");
        n.className = "n";
        n.textContent = String(i + 1);
        item = { li, n, text: document.createTextNode(""), numbered: false, selected: null };
        li.append(item.text);
        items.push(item);
      }
      if (item.text.data !== r.rows[i]) item.text.data = r.rows[i];
      const selected = i === r.selected;
      if (item.selected !== selected) {
        item.li.setAttribute("aria-selected", String(selected));
        item.selected = selected;
      }
      const numbered = r.numbered && i < 9;
      if (item.numbered !== numbered) {
        if (numbered) item.li.prepend(item.n);
        else item.n.remove();
        item.numbered = numbered;
      }
      if (item.li.parentNode !== list) list.append(item.li);
    }
    for (let i = r.rows.length; i < items.length && items[i].li.parentNode; i++) items[i].li.remove();
    if (list.hidden) list.hidden = false;
    const active = "row-" + r.selected;
    if (this.activeRow !== active) {
      this.editor.setAttribute("aria-activedescendant", active);
      this.activeRow = active;
    }
    // The window stays where the word starts: measured once a word, and
    // then in the next frame, so a key only writes to the page and never
    // waits for a layout.
    if (this.placedAt !== this.compStart) {
      this.placedAt = this.compStart;
      if (!this.placing) {
        this.placing = requestAnimationFrame(() => {
          this.placing = 0;
          this.flush();
          if (this.placedAt < 0) return;
          const point = this.caret.point(this.placedAt);
          const width = this.editor.parentElement.clientWidth;
          list.style.left = Math.max(0, Math.min(point.left, width - 192)) + "px";
          list.style.top = point.top + point.height + 4 + "px";
        });
      }
    }
  }

  // Types text as its keys would: a run of characters at once (the rows are
  // built once a run, not once a character), a new line or other control
  // character as its own key. A character the field does not take goes into
  // the text as it is.
  typeText(text) {
    const e = this.editor;
    const control = /[\u0000-\u001f\u007f-\u009f]/;
    let rest = text;
    while (rest) {
      const at = rest.search(control);
      if (at === 0) {
        const [key] = VarnelKeys.fromText(rest[0]);
        const r = this.field.key(key);
        this.render(r);
        if (!r.consumed) e.setRangeText(key.text || "\n", e.selectionStart, e.selectionEnd, "end");
        rest = rest.slice(1);
        continue;
      }
      const run = at < 0 ? rest : rest.slice(0, at);
      const r = this.field.type(run);
      this.render(r);
      if (!r.typed) {
        // Nothing typed (a field that takes no keys): the text as it is.
        e.setRangeText(run, e.selectionStart, e.selectionEnd, "end");
        rest = rest.slice(run.length);
        continue;
      }
      const typed = r.typed;
      if (!r.consumed) {
        const last = [...run.slice(0, typed)].pop();
        e.setRangeText(last, e.selectionStart, e.selectionEnd, "end");
      }
      rest = rest.slice(typed);
    }
  }

  // Ends the word as typed, where something other than a key moves on.
  endWord() {
    this.flush();
    if (this.compStart >= 0) this.render(this.field.endWord());
  }

  listen() {
    const e = this.editor;
    e.addEventListener("keydown", (event) => {
      this.keyHandled = false;
      const key = VarnelKeys.fromEvent(event);
      this.flush();
      if (!key) return;
      const started = performance.now();
      const r = this.field.key(key);
      const answered = performance.now();
      // A key the browser acts on finds the text written.
      this.render(r, r.consumed);
      timings.keys.push(performance.now() - started);
      timings.engineKeys.push(answered - started);
      if (timings.keys.length > 10000) {
        timings.keys.splice(0, 5000);
        timings.engineKeys.splice(0, 5000);
      }
      if (r.consumed) {
        event.preventDefault();
        this.keyHandled = true;
      }
    });
    e.addEventListener("keyup", () => {
      this.keyHandled = false;
    });
    e.addEventListener("beforeinput", (event) => {
      this.flush();
      if (this.keyHandled) return;
      if (event.inputType === "insertText" && event.data && !event.isComposing) {
        // Text from a keyboard the page saw no key of (phones, dictation).
        event.preventDefault();
        this.typeText(event.data);
        return;
      }
      this.endWord();
    });
    e.addEventListener("input", () => this.saveText());
    e.addEventListener("mousedown", () => {
      this.flush();
      this.endWord();
    });
    e.addEventListener("blur", () => {
      this.flush();
      this.endWord();
    });
    this.rows.addEventListener("mousedown", (event) => {
      const li = event.target.closest("li");
      if (!li) return;
      event.preventDefault();
      this.render(this.field.pick(Number(li.dataset.index)));
    });
    e.addEventListener("scroll", () => {
      this.rows.hidden = true;
      this.placedAt = -1;
    });
    $("layout").addEventListener("change", () => {
      this.prefs.layout = $("layout").value;
      savePrefs(this.prefs);
      this.applySettings();
    });
    $("private").addEventListener("change", () => {
      this.prefs.private = $("private").checked;
      savePrefs(this.prefs);
      this.applySettings();
    });
    $("copy-all").addEventListener("click", () => this.copyAll());
    $("clear").addEventListener("click", () => {
      this.endWord();
      this.editor.value = "";
      this.saveText();
      this.editor.focus();
    });
    $("export-user").addEventListener("click", () => this.exportWords());
    $("import-user").addEventListener("change", (event) => this.importWords(event.target));
    addEventListener("pagehide", () => {
      this.flush();
      this.saveLearning();
    });
  }

  async copyAll() {
    this.endWord();
    try {
      await navigator.clipboard.writeText(this.editor.value);
      say(this.status, "সব লেখা কপি হয়েছে।", "All the text is copied.");
    } catch {
      this.editor.select();
      const ok = document.execCommand && document.execCommand("copy");
      say(this.status, ok ? "সব লেখা কপি হয়েছে।" : "কপি করা গেল না: লেখা বাছাই করা আছে, Ctrl+C চাপুন।",
        ok ? "All the text is copied." : "Could not copy: the text is selected, press Ctrl+C.", ok ? "info" : "warn");
    }
  }

  // ---- Learning: the user store lives in the module's memory and is kept
  // in IndexedDB as its SQLite file.
  // `reading`: readStoredLearning(), begun while the module started.
  async openLearning(reading) {
    const fs = this.varnel.fs();
    let stored = null;
    try {
      stored = await reading;
      this.learning = "stored";
    } catch {
      storage.db = null;
      this.learning = "visit";
      say(this.status, "এই ব্রাউজার শেখা শব্দ রাখতে দিচ্ছে না: এবার যা শিখবে, পাতা বন্ধ করলে মুছে যাবে।",
        "This browser refuses storage: words learned now last until the page is closed.", "warn");
    }
    if (stored) fs.writeFile(USER_PATH, new Uint8Array(stored));
    if (this.field.openUserData(USER_PATH)) return;
    // The stored file is damaged: set aside (kept for a look), and a new one.
    try { fs.unlink(USER_PATH); } catch { /* none */ }
    try { fs.unlink(USER_PATH + "-journal"); } catch { /* none */ }
    if (storage.db && stored) {
      try { await storage.put("user.sqlite.damaged", stored); } catch { /* told below */ }
    }
    const fresh = this.field.openUserData(USER_PATH);
    say(this.status, "এই ব্রাউজারে রাখা শেখা শব্দ পড়া গেল না (নষ্ট); সেটা সরিয়ে রেখে নতুন করে শেখা শুরু হলো।",
      fresh ? "The learned words stored in this browser could not be read (damaged); they were set aside and learning starts afresh."
        : "The learned words could not be opened; typing goes on without learning.", "warn");
    this.scheduleLearningSave();
  }

  scheduleLearningSave() {
    if (this.learning !== "stored") return;
    clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => this.saveLearning(), 300);
  }

  async saveLearning() {
    if (this.learning !== "stored" || !storage.db) return;
    clearTimeout(this.saveTimer);
    let bytes;
    try {
      bytes = this.varnel.fs().readFile(USER_PATH);
    } catch {
      return;
    }
    try {
      await storage.put("user.sqlite", bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
      document.body.dataset.learningSaved = String(Date.now());
    } catch {
      this.learning = "visit";
      say(this.status, "শেখা শব্দ আর রাখা যাচ্ছে না (জায়গা নেই বা নিষেধ); লেখা নিরাপদ আছে।",
        "Learned words can no longer be stored (no room, or refused); the text is safe.", "warn");
    }
  }

  exportWords() {
    const text = this.varnel.exportUser(USER_PATH);
    if (text === null) {
      say(this.status, "শেখা শব্দ পড়া গেল না।", "The learned words could not be read.", "warn");
      return;
    }
    download(new Blob([text], { type: "text/plain;charset=utf-8" }), "varnel-words.txt");
  }

  async importWords(input) {
    const file = input.files[0];
    input.value = "";
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text;
    try {
      text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      say(this.status, `${file.name}: UTF-8 লেখা নয়।`, `${file.name} is not UTF-8 text.`, "warn");
      return;
    }
    const answer = this.varnel.importUser(USER_PATH, text);
    if (answer === null) {
      say(this.status, "আমদানি করা গেল না।", "Nothing could be imported.", "warn");
      return;
    }
    const [added, rejected] = answer.split(" ").map(Number);
    say(this.status, `${added}টি শব্দ যোগ হলো, ${rejected}টি বাদ।`, `${added} words added, ${rejected} rejected.`);
    this.scheduleLearningSave();
  }
}

// Where the caret at an index of a text area is drawn, relative to its
// wrapper: the text area's text up to the index in a hidden block of the
// same style (kept, and its style copied again only when the text area's
// size changes), with a marker at the index.
class CaretMeasure {
  constructor(textarea) {
    this.textarea = textarea;
    this.mirror = null;
    this.width = -1;
  }

  point(index) {
    const textarea = this.textarea;
    if (!this.mirror) {
      this.mirror = document.createElement("div");
      this.mirror.setAttribute("aria-hidden", "true");
      this.marker = document.createElement("span");
      this.marker.textContent = "\u200b";
      this.before = document.createTextNode("");
      this.mirror.append(this.before, this.marker);
    }
    const mirror = this.mirror;
    if (this.width !== textarea.offsetWidth) {
      this.width = textarea.offsetWidth;
      const style = getComputedStyle(textarea);
      for (const p of ["boxSizing", "width", "fontFamily", "fontSize", "fontWeight", "lineHeight", "letterSpacing",
        "paddingTop", "paddingRight", "paddingBottom", "paddingLeft", "borderTopWidth", "borderRightWidth",
        "borderBottomWidth", "borderLeftWidth", "wordSpacing", "tabSize"]) {
        mirror.style[p] = style[p];
      }
      mirror.style.position = "absolute";
      mirror.style.visibility = "hidden";
      mirror.style.whiteSpace = "pre-wrap";
      mirror.style.overflowWrap = "break-word";
      mirror.style.top = "0";
      mirror.style.left = "0";
      this.lineHeight = parseFloat(style.lineHeight);
    }
    this.before.data = textarea.value.slice(0, Math.max(0, index));
    if (!mirror.parentNode) textarea.parentElement.append(mirror);
    mirror.style.display = "";
    const point = {
      left: this.marker.offsetLeft - textarea.scrollLeft,
      top: this.marker.offsetTop - textarea.scrollTop,
      height: this.lineHeight || this.marker.offsetHeight,
    };
    // Kept in the page, out of the layout, until the next word.
    mirror.style.display = "none";
    return point;
  }
}

// ---- Convert.
class Converting {
  constructor() {
    this.status = $("convert-status");
    this.worker = null;
    this.compiled = null; // the page's compiled module, handed to the worker
    this.next = 1;
    this.waiting = new Map();
    $("swap").addEventListener("click", () => {
      const from = $("from").value;
      $("from").value = $("to").value;
      $("to").value = from;
    });
    $("convert-text").addEventListener("click", () => this.convertText());
    $("copy-converted").addEventListener("click", () => navigator.clipboard.writeText($("converted").value).catch(() => {}));
    $("files").addEventListener("change", (event) => {
      this.convertFiles([...event.target.files]);
      event.target.value = "";
    });
    const drop = $("drop");
    drop.addEventListener("dragover", (event) => {
      event.preventDefault();
      drop.classList.add("over");
    });
    drop.addEventListener("dragleave", () => drop.classList.remove("over"));
    drop.addEventListener("drop", (event) => {
      event.preventDefault();
      drop.classList.remove("over");
      this.convertFiles([...event.dataTransfer.files]);
    });
  }

  // The worker starts with the first conversion (not to slow the page's
  // start), with the module the page compiled when it has one.
  start() {
    this.worker = new Worker("convert-worker.js");
    this.worker.postMessage({ compiled: this.compiled });
    this.worker.onmessage = (event) => {
      const answer = event.data;
      const job = this.waiting.get(answer.id);
      if (!job) return;
      if (answer.progress !== undefined) {
        job.onProgress(answer.progress);
        return;
      }
      this.waiting.delete(answer.id);
      job.resolve(answer);
    };
    this.worker.onerror = () => {
      say(this.status, "রূপান্তরের কাজটি থেমে গেছে; পাতা আবার খুলুন।", "The conversion worker stopped; reload the page.", "warn");
    };
  }

  run(job, onProgress = () => {}) {
    if (!this.worker) this.start();
    job.id = this.next++;
    return new Promise((resolve) => {
      this.waiting.set(job.id, { resolve, onProgress });
      this.worker.postMessage(job);
    });
  }

  directions() {
    const from = $("from").value;
    const to = $("to").value;
    if (from === to) {
      say(this.status, "একই এনকোডিং থেকে একই এনকোডিংয়ে রূপান্তরের কিছু নেই।", "From and To are the same encoding: nothing to convert.", "warn");
      return null;
    }
    return { from, to };
  }

  async convertText() {
    const directions = this.directions();
    if (!directions) return;
    say(this.status, "", "");
    const answer = await this.run({ ...directions, text: $("paste").value, legacyBytes: false });
    if (answer.failure) {
      say(this.status, ...failureText("লেখা", "The text", answer.failure), "warn");
      return;
    }
    $("converted").value = await answer.result.text();
  }

  async convertFiles(files) {
    const directions = this.directions();
    if (!directions) return;
    say(this.status, "", "");
    const legacyBytes = $("legacy-form").value === "bytes";
    for (const file of files) {
      const li = document.createElement("li");
      const name = document.createElement("span");
      name.textContent = file.name;
      const bar = document.createElement("progress");
      bar.max = 1;
      bar.value = 0;
      const note = document.createElement("span");
      note.className = "note";
      li.append(name, " ", bar, " ", note);
      $("jobs").append(li);
      // One file at a time: each gets the worker to itself.
      const answer = await this.run({ ...directions, file, legacyBytes }, (p) => { bar.value = p; });
      if (answer.failure) {
        bar.remove();
        li.dataset.kind = "warn";
        say(note, ...failureText(file.name, file.name, answer.failure));
        continue;
      }
      bar.value = 1;
      const a = document.createElement("a");
      a.href = URL.createObjectURL(answer.result);
      a.download = file.name;
      a.textContent = "নামান · Download";
      note.textContent = `${sizeText(answer.inBytes)} → ${sizeText(answer.outBytes)}`;
      li.append(" ", a);
      li.dataset.seconds = String(answer.seconds);
      a.click();
    }
  }
}

function sizeText(bytes) {
  if (bytes < 1 << 20) return `${Math.ceil(bytes / 1024)} KB`;
  return `${(bytes / 1048576).toFixed(1)} MB`;
}

const ENCODING_NAMES = { unicode: "Unicode", bijoy: "Bijoy", proshika: "Proshika" };

// [Bengali, English] for a failed conversion of `what`.
function failureText(whatBn, whatEn, f) {
  switch (f.code) {
    case "ill-formed":
      return [`${whatBn}: বৈধ UTF-8 লেখা নয় (বাইট ${f.byte})। ঠিক এনকোডিং বাছুন।`,
        `${whatEn} is not valid UTF-8 (byte ${f.byte}): choose the encoding it is in.`];
    case "unencodable": {
      const code = "U+" + f.character.toString(16).toUpperCase().padStart(4, "0");
      const shown = f.character >= 0x20 && !(f.character >= 0x7f && f.character < 0xa0)
        ? ` (${String.fromCodePoint(f.character)})` : "";
      const where = `line ${f.line}, column ${f.column}${f.converted ? " of the converted text" : ""}`;
      return [`${whatBn}: লাইন ${f.line}, কলাম ${f.column}-এর ${code}${shown} ${ENCODING_NAMES[f.to]}-এ লেখা যায় না; কিছু লেখা হয়নি।`,
        `${whatEn}: ${where}: ${code}${shown} has no byte in ${ENCODING_NAMES[f.to]}; nothing written.`];
    }
    case "binary":
      return [`${whatBn}: লেখার ফাইল নয় (বাইনারি)।`, `${whatEn} looks like a binary file, not text: nothing converted.`];
    case "empty":
      return [`${whatBn}: ফাইলটি খালি।`, `${whatEn} is empty: nothing to convert.`];
    default:
      return [`${whatBn}: রূপান্তর করা গেল না।`, `${whatEn} could not be converted: ${f.message || ""}`];
  }
}

// ---- Tools.
function setupTools(varnel) {
  const today = new Date();
  const date = document.querySelector('[data-tool="date"] input');
  date.value = today.toISOString().slice(0, 10);
  const answers = {
    words: (text) => [varnel.numberWords(text.trim()), "০ থেকে ১৮৪৪৬৭৪৪০৭৩৭০৯৫৫১৬১৫ পর্যন্ত পূর্ণ সংখ্যা দিন।",
      "Give a whole number from 0 to 18446744073709551615."],
    taka: (text) => [varnel.taka(text), "অঙ্কটি পড়া গেল না: সর্বোচ্চ ৯৯,৯৯,৯৯,৯৯৯ টাকা, দশমিকের পর দুই অঙ্ক।",
      "Not an amount: at most 999,999,999 taka, with at most two paisa digits."],
    date: (text) => {
      const [y, m, d] = text.split("-");
      return [text ? varnel.date(`${d}/${m}/${y}`) : null, "তারিখ দিন।", "Give a date."];
    },
    clean: (text) => [varnel.clean(text), "", ""],
    how: (text) => [varnel.howToType(text), "এই শব্দটি লেখার উপায় জানা নেই।", "No keys known for this word."],
  };
  for (const form of document.querySelectorAll("form.tool")) {
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      const out = form.querySelector("output");
      const [answer, bn, en] = answers[form.dataset.tool](form.elements.input.value);
      if (answer === null) {
        say(out, bn, en, "warn");
      } else {
        out.dataset.kind = "answer";
        out.textContent = answer;
      }
    });
  }
}

// The learned words' SQLite file as stored in IndexedDB (or undefined);
// rejects when the browser refuses storage.
async function readStoredLearning() {
  storage.db = await storage.open();
  return storage.get("user.sqlite");
}

// ---- The dictionary: fetched compressed (the module inflates it).
function fetchDictionary() {
  return fetch("words.sqlite.gz").then((response) => {
    if (!response.ok) throw new Error(response.statusText);
    return response.arrayBuffer();
  });
}

// Types words into a field of its own (with the same dictionary and a
// throwaway user store of its own, removed afterwards), a word per task,
// while the page waits for keys: the browser compiles the module's functions
// when first called and optimises them once they run often, and this way
// does so before the person's first words rather than during them. A key
// typed meanwhile goes first.
function warmUp(varnel, mark) {
  const path = "/varnel/warm-up.sqlite";
  const words = ("tumi kemon acho ajke bristi hobe boi pora khub bhalo lage amader gram nodir tire " +
    "shohor theke dure chhoto ekta bari ache, sekhane ma baba thaken. ").match(/\S+ /g);
  const rounds = 4;
  const field = varnel.field();
  const done = () => {
    field.free();
    for (const file of [path, path + "-journal"]) {
      try { varnel.fs().unlink(file); } catch { /* none */ }
    }
  };
  field.apply({}, "phonetic");
  if (!field.loadDictionary(DICTIONARY_PATH) || !field.openUserData(path)) {
    done();
    return;
  }
  let next = 0;
  const step = () => {
    if (next >= words.length * rounds) {
      done();
      mark("warm");
      return;
    }
    for (const key of VarnelKeys.fromText(words[next++ % words.length])) field.key(key);
    setTimeout(step, 0);
  };
  setTimeout(step, 0);
}

async function main() {
  const started = performance.now();
  const mark = (stage) => { timings[stage] = performance.now() - started; };
  setupTabs();
  const convert = new Converting();
  window.varnelConvert = convert;
  // The dictionary is fetched, and the learned words read, while the module
  // compiles.
  const dictionary = fetchDictionary();
  dictionary.catch(() => {});
  const learning = readStoredLearning();
  learning.catch(() => {});
  let varnel;
  try {
    varnel = await VarnelModule.load(undefined, mark);
  } catch (e) {
    say($("type-status"), "ইঞ্জিন চালু করা গেল না।", `The engine could not start: ${e && e.message}`, "warn");
    return;
  }
  convert.compiled = varnel.compiled;
  mark("engine");
  $("version").textContent = varnel.version();
  setupTools(varnel);
  if (!varnel.canType()) {
    say($("type-status"), "এই সংস্করণে লেখা যায় না।", "This build cannot type.", "warn");
    document.body.dataset.ready = "tools";
    return;
  }
  const typing = new Typing(varnel);
  window.varnelTyping = typing;
  mark("typing");
  try {
    const bytes = new Uint8Array(await dictionary);
    mark("fetched");
    if (!varnel.writeInflated(DICTIONARY_PATH, bytes)) throw new Error("damaged");
    mark("inflated");
    if (!typing.field.loadDictionary(DICTIONARY_PATH)) throw new Error("unreadable");
    mark("dictionary");
  } catch {
    say(typing.status, "অভিধান পাওয়া গেল না: প্রস্তাব ছাড়াই লেখা চলবে।",
      "The dictionary could not be loaded: typing goes on without suggestions.", "warn");
  }
  mark("ready");
  timings.readyAt = performance.now(); // since the navigation started
  document.body.dataset.ready = "typing";
  // The learned words open in a task of their own, after the page has shown
  // itself ready: a key typed before then is answered without them (and its
  // word is not learned), a wait of a tenth of a second at most.
  await new Promise((done) => setTimeout(done, 0));
  await typing.openLearning(learning);
  mark("learning");
  document.body.dataset.learning = typing.learning;
  warmUp(varnel, mark);
  // The offline copy is made once the page is ready, not to compete with
  // its start.
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("service-worker.js").catch(() => {});
  }
}

main();
