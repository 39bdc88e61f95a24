#!/usr/bin/python3
"""Reads a program over AT-SPI, the way a screen reader does.

  atspi.py tree PID
      Prints the accessible objects of the program with process id PID, one a
      line, tab-separated: window (index of its top-level object), depth (0 for
      the top-level object itself), role, name, x, y, width, height (screen
      coordinates), states (comma-separated, of showing and visible). Tabs,
      newlines and backslashes in names are written as \\t, \\n and \\\\.
      Exits 3 when no such program is on the accessibility bus.

  atspi.py listen FILE SECONDS
      Logs name and text changes of any program to FILE, one a line: event
      type, process id, role, name, the event's data. Writes "ready" as the
      first line once the registry lists the listener, so that a program
      started after that sends these events from the start. Ends after
      SECONDS.

Needs Debian's python3-pyatspi; run it with /usr/bin/python3.
"""

import sys

import pyatspi
from gi.repository import Atspi, Gio, GLib

EVENTS = ("object:property-change:accessible-name", "object:text-changed")
STATES = (
    ("showing", pyatspi.STATE_SHOWING),
    ("visible", pyatspi.STATE_VISIBLE),
)


def escape(s):
    return (s or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def role_of(acc):
    return Atspi.role_get_name(acc.getRole())


def describe(acc):
    """The fields of one object after window and depth."""
    try:
        ext = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        box = (ext.x, ext.y, ext.width, ext.height)
    except NotImplementedError:
        box = (-1, -1, 0, 0)
    states = acc.getState()
    shown = ",".join(name for name, s in STATES if states.contains(s))
    return [role_of(acc), escape(acc.name), *map(str, box), shown]


def walk(acc, window, depth, out):
    # A window may go while it is read; what is gone is left out.
    try:
        fields = describe(acc)
        children = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except GLib.Error:
        return
    out.append("\t".join([str(window), str(depth), *fields]))
    for child in children:
        if child is not None:
            walk(child, window, depth + 1, out)


def tree(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is None or app.get_process_id() != pid:
                continue
            windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
        except GLib.Error:
            continue
        out = []
        for index, window in enumerate(windows):
            if window is not None:
                walk(window, index, 0, out)
        print("\n".join(out))
        return 0
    return 3


def bus_form(event):
    """An event name as the registry lists it: object:text-changed is Object:TextChanged."""
    return ":".join("".join(w.capitalize() for w in part.split("-"))
                    for part in event.split(":"))


def registered_events():
    """Event names the registry holds listeners for, asked on the bus it runs on."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    reply = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                          "org.a11y.atspi.Registry", "GetRegisteredEvents", None, None,
                          Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    bus.close_sync(None)
    return {name.rstrip(":") for _, name, *_ in reply}


def listen(path, seconds):
    log = open(path, "w", buffering=1, encoding="utf-8")

    def on_event(event):
        try:
            source = event.source
            fields = [event.type, str(source.get_process_id()), role_of(source), source.name]
        except GLib.Error:
            fields = [event.type, "", "", ""]
        fields.append(str(event.any_data) if event.any_data is not None else "")
        log.write("\t".join(escape(f) for f in fields) + "\n")

    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    # The registration reaches the registry asynchronously.
    deadline = GLib.get_monotonic_time() + 5_000_000
    while not all(bus_form(e) in registered_events() for e in EVENTS):
        if GLib.get_monotonic_time() > deadline:
            print("atspi.py: the registry never listed the listener", file=sys.stderr)
            return 1
        GLib.usleep(20_000)
    log.write("ready\n")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "tree":
        return tree(int(argv[2]))
    if len(argv) == 4 and argv[1] == "listen":
        return listen(argv[2], float(argv[3]))
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
