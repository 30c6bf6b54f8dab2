#!/usr/bin/env python3
"""Gives each Russian letter named on the command line a key of its own on the
X display, for as long as the display lives.

xdotool otherwise maps a spare key to such a letter only for the moment it
presses it, and a program busy past that moment reads no letter at all: a
menu's access key then does nothing, at random, on a loaded machine.
"""
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_int)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("russian_keys: cannot open the display")
low, high = ctypes.c_int(), ctypes.c_int()
x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
count = high.value - low.value + 1
per = ctypes.c_int()
table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
# Keys with no symbol at all are free; the highest ones, far from any real key.
free = [low.value + k for k in range(count)
        if all(table[k * per.value + s] == 0 for s in range(per.value))]
x11.XFree(table)
free.reverse()
for name in sys.argv[1:]:
    if not free:
        sys.exit("russian_keys: no free key left")
    lower = x11.XStringToKeysym(name.encode())
    prefix = "Cyrillic_"
    upper = x11.XStringToKeysym((prefix + name[len(prefix):].upper()).encode())
    if not lower:
        sys.exit("russian_keys: no such key " + name)
    syms = (ctypes.c_ulong * 2)(lower, upper or lower)
    x11.XChangeKeyboardMapping(display, free.pop(0), 2, syms, 1)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
