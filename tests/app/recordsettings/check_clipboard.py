"""Reads the X clipboard as another program pasting from it would (a UTF8_STRING conversion of
the CLIPBOARD selection through Xlib), and compares it with the text expected:
check_clipboard.py <text>. Prints "ok" or what it found."""
import ctypes
import sys
import time

SELECTION_NOTIFY = 31
ANY_PROPERTY_TYPE = 0


def read_clipboard(timeout=20.0):
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XConvertSelection.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    if not display:
        return None, "no display"
    window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    clipboard = x.XInternAtom(display, b"CLIPBOARD", 0)
    utf8 = x.XInternAtom(display, b"UTF8_STRING", 0)
    target = x.XInternAtom(display, b"HARNESS_PASTE", 0)
    x.XConvertSelection(display, clipboard, utf8, target, window, 0)
    event = (ctypes.c_long * 24)()
    deadline = time.monotonic() + timeout
    text, why = None, "no answer from the clipboard's owner"
    while time.monotonic() < deadline:
        if not x.XPending(display):
            time.sleep(0.02)
            continue
        x.XNextEvent(display, event)
        if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] != SELECTION_NOTIFY:
            continue
        kind, form, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = x.XGetWindowProperty(display, window, target, 0, 1 << 20, 1, ANY_PROPERTY_TYPE, ctypes.byref(kind),
                                      ctypes.byref(form), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        if status == 0 and data.value and form.value == 8:
            text = ctypes.string_at(data.value, count.value).decode("utf-8")
        else:
            why = "the clipboard holds no text"
        if data.value:
            x.XFree(data)
        break
    x.XCloseDisplay(display)
    return text, why


def main():
    text, why = read_clipboard()
    if text is None:
        print(why)
    else:
        print("ok" if text == sys.argv[1] else "clipboard holds %r, expected %r" % (text, sys.argv[1]))


main()
