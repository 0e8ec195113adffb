// The JavaScript face of the WebAssembly module: strings in and out of the C
// functions of varnel.h and of the page's binding (converters, text tools,
// the user store's text form). Loaded by the page and by the conversion
// worker after varnel.js (which defines createVarnel).
"use strict";

const VarnelEncoding = { unicode: 0, bijoy: 1, proshika: 2 };

class VarnelModule {
  // Starts the module: compiled from varnel.wasm while it downloads, or
  // from `compiled` (a WebAssembly.Module the page compiled before, which a
  // worker is handed instead of compiling the file again).
  // `mark(stage)`, when given, is told when the module is compiled and
  // instantiated.
  static async load(compiled, mark = () => {}) {
    let started;
    const failed = new Promise((_, reject) => { started = reject; });
    let module = compiled;
    const instantiateWasm = (imports, receive) => {
      const instantiated = compiled
        ? WebAssembly.instantiate(compiled, imports)
        : VarnelModule.compile().then((m) => {
          mark("compiled");
          module = m;
          return WebAssembly.instantiate(m, imports);
        });
      instantiated.then((instance) => {
        mark("instantiated");
        receive(instance, module);
      }, started);
      return {};
    };
    const m = await Promise.race([failed, createVarnel({
      locateFile: (name) => name,
      print: () => {},
      printErr: () => {},
      instantiateWasm,
    })]);
    return new VarnelModule(m, module);
  }

  // varnel.wasm compiled as it arrives; a server that does not call it
  // application/wasm costs a copy of the whole file first.
  static async compile() {
    const response = fetch("varnel.wasm", { credentials: "same-origin" });
    try {
      return await WebAssembly.compileStreaming(response);
    } catch (e) {
      const r = await response;
      if (!r.ok) throw new Error(`varnel.wasm: ${r.status} ${r.statusText}`);
      return WebAssembly.compile(await (await fetch("varnel.wasm", { credentials: "same-origin" })).arrayBuffer());
    }
  }

  constructor(module, compiled) {
    this.m = module;
    this.compiled = compiled;
    this.encoder = new TextEncoder();
    this.decoder = new TextDecoder();
    try {
      module.FS.mkdir("/varnel");
    } catch {
      // made before
    }
  }

  // Calls `fn` with the listed strings (or byte arrays) copied into the
  // module's memory, freeing them afterwards.
  withStrings(values, fn) {
    const pointers = values.map((value) => {
      const bytes = typeof value === "string" ? this.encoder.encode(value) : value;
      const p = this.m._malloc(bytes.length + 1);
      this.m.HEAPU8.set(bytes, p);
      this.m.HEAPU8[p + bytes.length] = 0;
      return [p, bytes.length];
    });
    try {
      return fn(...pointers);
    } finally {
      for (const [p] of pointers) this.m._free(p);
    }
  }

  // The binding's last answer as a string, or null.
  text(pointer) {
    if (!pointer) return null;
    const size = this.m._web_result_size();
    return this.decoder.decode(this.m.HEAPU8.subarray(pointer, pointer + size));
  }

  // The binding's last answer as a view of the module's memory (valid until
  // the next call into the module), or null.
  view(pointer) {
    if (!pointer) return null;
    return this.m.HEAPU8.subarray(pointer, pointer + this.m._web_result_size());
  }

  // Text tools: each answers as `varnel` on the command line, or null where it
  // refuses the input.
  numberWords(text) { return this.withStrings([text], ([p]) => this.text(this.m._web_number_words(p))); }
  taka(text) { return this.withStrings([text], ([p]) => this.text(this.m._web_taka(p))); }
  date(text) { return this.withStrings([text], ([p]) => this.text(this.m._web_date(p))); }
  clean(text) { return this.withStrings([text], ([p]) => this.text(this.m._web_clean(p))); }
  howToType(word) { return this.withStrings([word], ([p]) => this.text(this.m._web_how_to_type(p))); }

  // A conversion fed a piece at a time: feed() and finish() answer the
  // converted bytes as a view of the module's memory, valid until the next
  // call into the module (a Blob made of it copies them once), or null once
  // the conversion failed (then error() tells why). The input is copied into
  // one buffer kept for the whole conversion.
  converter(from, to, legacyBytes) {
    const m = this.m;
    const stream = m._web_convert_new(VarnelEncoding[from], VarnelEncoding[to], legacyBytes ? 1 : 0);
    const self = this;
    let buffer = 0;
    let capacity = 0;
    return {
      feed(bytes) {
        if (bytes.length > capacity) {
          m._free(buffer);
          capacity = bytes.length;
          buffer = m._malloc(capacity);
          if (!buffer) throw new Error("out of memory");
        }
        m.HEAPU8.set(bytes, buffer);
        return self.view(m._web_convert_feed(stream, buffer, bytes.length));
      },
      finish() { return self.view(m._web_convert_finish(stream)); },
      error() {
        const json = self.text(m._web_convert_error(stream));
        return json ? JSON.parse(json) : null;
      },
      free() {
        m._free(buffer);
        m._web_convert_free(stream);
      },
    };
  }

  // The user store file at `path` in the module's file system.
  exportUser(path) { return this.withStrings([path], ([p]) => this.text(this.m._web_user_export(p))); }
  importUser(path, text) {
    return this.withStrings([path, text], ([p], [t]) => this.text(this.m._web_user_import(p, t)));
  }

  // Writes the file that the gzip file `gzip` (bytes) holds to `path` in the
  // module's file system. False when it is not one whole gzip file (damaged,
  // cut short) or memory runs out.
  writeInflated(path, gzip) {
    const m = this.m;
    if (gzip.length < 18) return false;
    // The inflated size: the last four bytes (little-endian).
    const size = new DataView(gzip.buffer, gzip.byteOffset + gzip.length - 4, 4).getUint32(0, true);
    // Deflate shrinks at most 1032 to 1: a larger size is a damaged file, not
    // memory to ask for.
    if (size > 1032 * gzip.length || size > 1 << 28) return false;
    const input = m._malloc(gzip.length);
    const output = m._malloc(Math.max(size, 1));
    try {
      if (!input || !output) return false;
      m.HEAPU8.set(gzip, input);
      if (m._web_inflate(input, gzip.length, output, size) !== 1) return false;
      m.FS.writeFile(path, m.HEAPU8.subarray(output, output + size));
      return true;
    } finally {
      m._free(input);
      m._free(output);
    }
  }

  // The module's file system (the dictionary and the user store live there).
  fs() { return this.m.FS; }

  canType() { return typeof this.m._web_field_new === "function"; }

  // A typing field: the front-end adapter's Field over one session. Each
  // call answers a reaction {consumed, redraw, commit, preedit, rows,
  // selected, numbered}.
  field() {
    const m = this.m;
    const self = this;
    const field = m._web_field_new();
    const reaction = (p) => JSON.parse(m.UTF8ToString(p));
    // A key's text goes through one buffer kept for the field (a key types
    // a character or two; a longer text gets its own).
    const scratch = m._malloc(64);
    return {
      key(key) {
        const text = key.text || "";
        if (text.length <= 16) {
          m.stringToUTF8(text, scratch, 64);
          return reaction(m._web_field_key(field, key.symbol, scratch, key.modifiers));
        }
        return self.withStrings([text], ([t]) => reaction(m._web_field_key(field, key.symbol, t, key.modifiers)));
      },
      // Types a run of characters, none a control character, as that many
      // keys would, up to and including the first one not consumed (the
      // caller puts that one in the text): the reaction's `typed` is how much
      // of `text` that was, in UTF-16 units.
      type(text) { return self.withStrings([text], ([t]) => reaction(m._web_field_type(field, t))); },
      pick(index) { return reaction(m._web_field_pick(field, index)); },
      move(forward) { return reaction(m._web_field_move(field, forward ? 1 : 0)); },
      endWord() { return reaction(m._web_field_end_word(field)); },
      // `settings`: switch names to values (the others at their defaults).
      apply(settings, layout) {
        return self.withStrings([JSON.stringify(settings), layout],
          ([s], [l]) => reaction(m._web_field_apply(field, s, l)));
      },
      loadDictionary(path) {
        return self.withStrings([path], ([p]) => m._varnel_session_load_dictionary(m._web_field_session(field), p) === 1);
      },
      openUserData(path) {
        return self.withStrings([path], ([p]) => m._varnel_session_open_user_data(m._web_field_session(field), p) === 1);
      },
      free() {
        m._free(scratch);
        m._web_field_free(field);
      },
    };
  }

  // The adapter's switches: [{name, label, default}].
  settingsSchema() { return JSON.parse(this.m.UTF8ToString(this.m._web_settings_schema())); }

  version() { return this.m.UTF8ToString(this.m._varnel_version()); }
}

if (typeof self !== "undefined") self.VarnelModule = VarnelModule;
