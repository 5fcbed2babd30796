"""The listener process (run by accessibility.AccessibilityWatch): what a screen reader hears from
one application on the accessibility bus, as JSON lines on stdout: {"type": "ready"} once it
listens, one line per event ({"type": event type, "detail": detail1, "object": the source as
in the tree, without children}), and {"type": "tree", "tree": ...} for each "tree" line read on
stdin. Runs as `python3 -m murvik_e2e.accessibility_watch APPLICATION`."""

import json
import sys

import pyatspi
from gi.repository import GLib

EVENTS = ("object:property-change:accessible-value", "object:property-change:accessible-name",
          "object:state-changed:focused", "object:state-changed:showing", "focus:",
          "window:activate")


def emit(item):
    print(json.dumps(item), flush=True)


def describe(obj, children=True):
    item = {"role": obj.getRoleName(), "name": obj.name,
            "states": sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())}
    interfaces = pyatspi.listInterfaces(obj)
    if "Text" in interfaces:
        text = obj.queryText()
        item["text"] = text.getText(0, text.characterCount)
    if "Value" in interfaces:
        item["value"] = obj.queryValue().currentValue
    if children:
        item["children"] = [describe(obj.getChildAtIndex(i)) for i in range(obj.childCount)]
    return item


def application_of(obj):
    try:
        return obj.getApplication().name
    except Exception:  # an object gone before it was read
        return None


def main():
    wanted = sys.argv[1]

    def on_event(event):
        if application_of(event.source) != wanted:
            return
        try:
            emit({"type": event.type, "detail": event.detail1,
                  "object": describe(event.source, children=False)})
        except Exception as error:  # an object gone before it was read
            emit({"type": event.type, "error": str(error)})

    def on_command(source, _condition):
        line = source.readline()
        if not line:
            pyatspi.Registry.stop()
            return False
        if line.strip() == "tree":
            desktop = pyatspi.Registry.getDesktop(0)
            apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
            app = next((a for a in apps if a is not None and a.name == wanted), None)
            emit({"type": "tree", "tree": describe(app) if app is not None else None})
        return True

    for event_type in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, event_type)
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
    emit({"type": "ready"})
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
