// The browser's key events in the front-end adapter's terms: an X11 key
// symbol for the keys that type nothing, the text a key types, and the
// modifiers held. The adapter decides what each key does; this file only
// translates.
"use strict";

const VarnelKeys = (() => {
  // KeyboardEvent.key names of the keys the adapter binds, with their key
  // symbols; the keypad's own keys come through `code` below.
  const named = {
    Backspace: 0xff08,
    Tab: 0xff09,
    Enter: 0xff0d,
    Escape: 0xff1b,
    Home: 0xff50,
    ArrowLeft: 0xff51,
    ArrowUp: 0xff52,
    ArrowRight: 0xff53,
    ArrowDown: 0xff54,
    PageUp: 0xff55,
    PageDown: 0xff56,
    End: 0xff57,
    Delete: 0xffff,
    F5: 0xffc2,
    Shift: 0xffe1,
    Control: 0xffe3,
    Alt: 0xffe9,
    Meta: 0xffe7,
    OS: 0xffeb,
    Hyper: 0xffed,
    AltGraph: 0xfe03,
    CapsLock: 0xffe5,
    NumLock: 0xff7f,
  };
  const keypad = {
    NumpadEnter: 0xff8d,
    Numpad7: 0xff95,
    Numpad4: 0xff96,
    Numpad8: 0xff97,
    Numpad6: 0xff98,
    Numpad2: 0xff99,
    Numpad9: 0xff9a,
    Numpad3: 0xff9b,
    Numpad1: 0xff9c,
    NumpadDecimal: 0xff9f,
  };
  const Modifier = { shift: 1, capsLock: 2, control: 4, alt: 8, super: 16, meta: 64, altGraph: 128 };

  function modifiers(event) {
    let bits = 0;
    if (event.shiftKey) bits |= Modifier.shift;
    if (event.getModifierState && event.getModifierState("CapsLock")) bits |= Modifier.capsLock;
    if (event.ctrlKey) bits |= Modifier.control;
    if (event.altKey) bits |= Modifier.alt;
    if (event.metaKey) bits |= Modifier.super;
    if (event.getModifierState && event.getModifierState("AltGraph")) bits |= Modifier.altGraph;
    return bits;
  }

  // A KeyboardEvent as {symbol, text, modifiers}, or null for an event that
  // is not a key the page can read (a phone keyboard's composition, which
  // arrives as input events instead).
  function fromEvent(event) {
    if (event.isComposing || event.key === "Unidentified" || event.key === "Process") return null;
    const key = event.key;
    // A keypad key without Num Lock is its navigation key.
    if (key.length > 1 && keypad[event.code] !== undefined && key !== "Enter") {
      return { symbol: keypad[event.code], text: "", modifiers: modifiers(event) };
    }
    if (event.code === "NumpadEnter") return { symbol: keypad.NumpadEnter, text: "", modifiers: modifiers(event) };
    if (named[key] !== undefined) return { symbol: named[key], text: "", modifiers: modifiers(event) };
    // A key that types a character: `key` holds it (one code point).
    if ([...key].length === 1) return { symbol: 0, text: key, modifiers: modifiers(event) };
    return { symbol: 0, text: "", modifiers: modifiers(event) };
  }

  // Text typed without key events (a phone keyboard, dictation): a key for
  // each character.
  function fromText(text) {
    return [...text].map((c) => (c === "\n"
      ? { symbol: named.Enter, text: "", modifiers: 0 }
      : { symbol: 0, text: c, modifiers: 0 }));
  }

  return { fromEvent, fromText };
})();

if (typeof self !== "undefined") self.VarnelKeys = VarnelKeys;
