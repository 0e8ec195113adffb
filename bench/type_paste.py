#!/usr/bin/env python3
"""Pasting into the interactive `varnel type`: the text arrives in a real
terminal (a pseudo-terminal of 80 x 24) as fast as the program reads it, then
Ctrl-D ends the session. Prints the wall time from the first pasted byte to
the end of the program and the bytes it wrote to the terminal, for 24 KB and
100 KB of roman words, in lines and as one line, with the default dictionary
(loose typing) and without one. The goal: 100 KB in 1 s at most.

Usage: bench/type_paste.py [BUILD_DIR]
"""
import fcntl
import os
import pty
import random
import struct
import subprocess
import sys
import termios
import threading
import time

WORDS = ("ami tumi amar sOnar bangla bhalObasi tOmay kotha bolchi jabo korechilam "
         "bishwobidyaloy shongbad prothom manush desh bhasha ekhon shomoy onek gan "
         "shikkhok chhatro porikkha bazar rasta gari ghor khabar pani akash nodi").split()


def text(size, one_line):
    rng = random.Random(16)
    parts, n, line = [], 0, []
    while n < size:
        line.append(rng.choice(WORDS))
        if len(line) >= 5 + rng.randrange(16):
            s = " ".join(line) + (" " if one_line else "\r")
            parts.append(s)
            n += len(s)
            line = []
    return "".join(parts)[:size].encode()


def paste(varnel, data, flags):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
    proc = subprocess.Popen([varnel, "type", *flags], stdin=slave, stdout=slave, stderr=slave,
                            env=env, close_fds=True)
    os.close(slave)
    ready = threading.Event()
    start = [0.0]

    def write():
        ready.wait()
        start[0] = time.monotonic()
        view = memoryview(data)
        try:
            while view:
                view = view[os.write(master, view[:4096]):]
            os.write(master, b"\x04")
        except OSError:
            pass  # the program ended early: its exit status says why

    writer = threading.Thread(target=write)
    writer.start()
    written = 0
    while True:
        try:
            chunk = os.read(master, 1 << 16)
        except OSError:
            break
        if not chunk:
            break
        if not ready.is_set() and b"Ctrl-D" in chunk:
            ready.set()  # the editor is up: paste
        written += len(chunk)
    proc.wait()
    ready.set()
    writer.join()
    os.close(master)
    return time.monotonic() - start[0], written, proc.returncode


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    varnel = os.path.join(build, "cli", "varnel")
    for size in (24 * 1024, 100 * 1024):
        for one_line in (False, True):
            for flags in ([], ["--no-dictionary"]):
                seconds, written, code = paste(varnel, text(size, one_line), flags)
                shape = "one line" if one_line else "lines"
                name = " ".join(flags) or "loose, dictionary"
                print(f"type, paste of {size // 1024} KB ({shape}, {name}): {seconds:.2f} s, "
                      f"{written / 1e6:.2f} MB to the terminal, exit {code}")


main()
