#!/usr/bin/env python3
"""A small GTK 3 application for the end-to-end typing tests: one window with
a text view. Every change of its text is written to TEXT_FILE (whole, by
rename); READY_FILE appears once the text view has the keyboard focus.
Ends on SIGTERM."""
import os
import signal
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    text_file, ready_file = sys.argv[1], sys.argv[2]
    window = Gtk.Window(title="varnel test")
    window.set_default_size(400, 200)
    view = Gtk.TextView()
    window.add(view)
    buffer = view.get_buffer()

    def changed(buf):
        start, end = buf.get_bounds()
        write(text_file, buf.get_text(start, end, True))

    def focused(*_):
        write(ready_file, "ready")
        return False

    buffer.connect("changed", changed)
    view.connect("focus-in-event", focused)
    window.connect("destroy", Gtk.main_quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
    window.show_all()
    window.present()
    view.grab_focus()
    write(text_file, "")
    Gtk.main()


if __name__ == "__main__":
    main()
