#!/usr/bin/python3
"""Drives a running Quenvik window through the accessibility bus alone, as a screen reader
user's tools would, and checks what they are told. Started by scripts/atspi-check.sh, which
sets up the display, the buses and a directory to check.

Usage: atspi-check.py DIRECTORY EXPECTED_CRC FILE_COUNT
"""
import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)  # the interface getters, fine for a check

directory, expected_crc, file_count = sys.argv[1], sys.argv[2], int(sys.argv[3])
# Seconds to leave a screen reader after each verdict, as a person would listen.
listen_seconds = float(os.environ.get("ATSPI_CHECK_LISTEN", "0"))
failures = []
heard = []  # (role, text) of every notification that appeared
menus_shown = []  # every menu that appeared


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what)
    if not condition:
        failures.append(what)


def pump(seconds):
    """Lets events arrive for `seconds`."""
    loop = GLib.MainLoop()
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


def wait_for(predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return True
        pump(0.1)
    return predicate()


def children(obj):
    return [obj.get_child_at_index(i) for i in range(obj.get_child_count())]


def find(root, role=None, name=None, depth=6):
    """All objects below `root` with the role name and/or name given."""
    found = []
    for child in children(root):
        if child is None:
            continue
        if (role is None or child.get_role_name() == role) and (name is None or child.get_name() == name):
            found.append(child)
        if depth > 1:
            found += find(child, role, name, depth - 1)
    return found


def one(root, role, name):
    objects = find(root, role, name)
    if len(objects) != 1:
        raise SystemExit("atspi-check: expected one %s %r, found %d" % (role, name, len(objects)))
    return objects[0]


def has_state(obj, state):
    return obj.get_state_set().contains(state)


def do_action(obj, action):
    actions = obj.get_action_iface()
    names = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
    check(action in names, "%s %r offers %s (has %s)" % (obj.get_role_name(), obj.get_name(), action, names))
    if action in names:
        actions.do_action(names.index(action))


def labelled_by(obj):
    names = []
    for relation in obj.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return names


def on_showing(event):
    if event.detail1 and event.source.get_role() == Atspi.Role.NOTIFICATION:
        heard.append(event.source.get_name())
    # A menu is no child of the program on the bus: a screen reader learns of it as it shows.
    if event.detail1 and event.source.get_role() in (Atspi.Role.POPUP_MENU, Atspi.Role.MENU):
        menus_shown.append(event.source)


def find_window():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name() == "quenvik":
            dialogs = find(app, "dialog", depth=1)
            if dialogs:
                return dialogs[0]
    return None


wait_for(lambda: find_window() is not None, 20)
window = find_window()
if window is None:
    raise SystemExit("atspi-check: the Quenvik window did not appear on the accessibility bus")
listener = Atspi.EventListener.new(on_showing)
listener.register("object:state-changed:showing")
pump(1)  # the program learns that someone listens

# The window and its controls, as a screen reader presents them.
check(window.get_name() == "Quenvik Calculation - " + directory, "the window is a dialog named by its title")
field = one(window, "text", "Expected CRC")
check(labelled_by(field) == ["Expected CRC"], "the hex field is labelled by the text \"Expected CRC\"")
results = one(window, "list", "Results")
check(len(find(window, "list")) == 1, "the hidden sorted list is not shown to assistive tools")
unknown = one(window, "check box", "CRC is Unknown")
whole_disk = one(window, "radio button", "Whole Disk")
file_by_file = one(window, "radio button", "File by File")
compute = one(window, "push button", "Compute CRC")


def enabled(obj):
    return has_state(obj, Atspi.StateType.ENABLED)


def checked(obj):
    return has_state(obj, Atspi.StateType.CHECKED)


def compute_and_listen(expected_line):
    heard.clear()
    do_action(compute, "Press")
    wait_for(lambda: heard, 30)
    check(heard == [expected_line], "after Compute CRC a screen reader is told %r (heard %r)" % (expected_line, heard))
    lines = [results.get_child_at_index(i).get_name() for i in range(results.get_child_count())]
    check(bool(lines) and lines[-1] == expected_line, "the list \"Results\" ends with that line")
    pump(listen_seconds)


# The mode through the Toggle action of the radio buttons: the program hears of each change.
do_action(file_by_file, "Toggle")
wait_for(lambda: not enabled(field))
check(checked(file_by_file) and not checked(whole_disk), "File by File selected, Whole Disk cleared")
check(not enabled(field) and not enabled(unknown), "File by File greys the field and CRC is Unknown")
do_action(whole_disk, "Toggle")
wait_for(lambda: enabled(field))
check(checked(whole_disk) and not checked(file_by_file), "Whole Disk selected, File by File cleared")
check(enabled(field) and enabled(unknown), "Whole Disk enables the field and CRC is Unknown again")

# Tick "CRC is Unknown", compute, hear the cumulative CRC.
do_action(unknown, "Toggle")
wait_for(lambda: not enabled(field))
check(checked(unknown) and not enabled(field), "ticking CRC is Unknown greys the field")
compute_and_listen("Actual Cumulative CRC = " + expected_crc)

# Untick, type the expected CRC into the field, compute, hear the verdict.
do_action(unknown, "Toggle")
wait_for(lambda: enabled(field))
check(not checked(unknown) and enabled(field), "unticking CRC is Unknown enables the field")
field.get_component_iface().grab_focus()
wait_for(lambda: has_state(field, Atspi.StateType.FOCUSED))
Atspi.generate_keyboard_event(0, expected_crc, Atspi.KeySynthType.STRING)
wait_for(lambda: field.get_text_iface().get_text(0, -1) == expected_crc)
check(field.get_text_iface().get_text(0, -1) == expected_crc, "the expected CRC typed into the field")
compute_and_listen("Cumulative CRC Matches!")

# File by File.
do_action(file_by_file, "Toggle")
wait_for(lambda: not enabled(field))
compute_and_listen("Total Files = %d" % file_count)

app = window.get_parent()


def press_shift_f10():
    """Shift+F10, as a person presses it on the keyboard (xdotool: the accessibility bus's own
    key synthesis does not reach a window without a window manager to focus it)."""
    subprocess.run(["xdotool", "search", "--name", "^Quenvik Calculation", "windowfocus", "--sync",
                    "key", "shift+F10"], check=False)


def open_window_menu():
    """The window's menu by Shift+F10, as a screen reader user opens it."""
    results.get_component_iface().grab_focus()
    wait_for(lambda: has_state(results, Atspi.StateType.FOCUSED))
    menus_shown.clear()
    press_shift_f10()
    wait_for(lambda: menus_shown)
    return menus_shown[0] if menus_shown else None


# The window's menu: named, its entries by their names alone (the shortcut apart).
menu = open_window_menu()
check(menu is not None, "Shift+F10 opens the window's menu")
if menu is not None:
    check(menu.get_name() == "Window Menu", "the menu is named \"Window Menu\" (named %r)" % menu.get_name())
    entries = [item for item in children(menu) if item is not None and item.get_role_name() == "menu item"]
    names = [item.get_name() for item in entries]
    check("Copy Results" in names and "About Quenvik..." in names and not any("\t" in n for n in names),
          "the menu's entries are named without their shortcuts (%r)" % names)
    about = [item for item in entries if item.get_name() == "About Quenvik..."]
    if about:
        do_action(about[0], about[0].get_action_iface().get_action_name(0))
    wait_for(lambda: find(app, "dialog", depth=1) and len(find(app, "dialog", depth=1)) > 1)
    boxes = [d for d in find(app, "dialog", depth=1) if d.get_name().startswith("About ")]
    check(len(boxes) == 1, "About Quenvik... opens the About box")
    if boxes:
        value = find(boxes[0], "text")
        check(len(value) == 1 and value[0].get_name() == "Value:",
              "the About box's value field is named \"Value:\" (%r)" % [v.get_name() for v in value])
        items = find(boxes[0], "list") + find(boxes[0], "table") + find(boxes[0], "tree table")
        check(len(items) == 1 and items[0].get_name() == "Item name:",
              "the About box's item list is named \"Item name:\" (%r)" % [i.get_name() for i in items])
        do_action(one(boxes[0], "push button", "OK"), "Press")
        wait_for(lambda: not [d for d in find(app, "dialog", depth=1) if d.get_name().startswith("About ")])

# The folder picker's tree has a name; Cancel closes it.
do_action(one(window, "push button", "Select Directory"), "Press")
wait_for(lambda: find(app, "dialog", "Browse for Folder", depth=1))
pickers = find(app, "dialog", "Browse for Folder", depth=1)
check(len(pickers) == 1, "Select Directory opens the folder picker")
if pickers:
    trees = find(pickers[0], "tree") + find(pickers[0], "tree table")
    check(len(trees) == 1 and trees[0].get_name() == "Select Directory for CRC calculation.",
          "the folder tree is named by the picker's prompt")
    do_action(one(pickers[0], "push button", "Cancel"), "Press")
    wait_for(lambda: not find(app, "dialog", "Browse for Folder", depth=1))


# Press on Stop during a long run stops it, and the window stays with the lines so far.
big = os.path.join(directory, "zz-long.bin")
with open(big, "wb") as out:
    out.truncate(64 << 30)  # sparse: long to read, nothing on the disk
do_action(compute, "Press")
wait_for(lambda: find(window, "push button", "Stop"), 20)
stop = find(window, "push button", "Stop")
check(len(stop) == 1, "during the run Compute CRC reads Stop")
if stop:
    pump(0.5)
    do_action(stop[0], "Press")
    wait_for(lambda: find(window, "push button", "Compute CRC"), 20)
    lines = [results.get_child_at_index(i).get_name() for i in range(results.get_child_count())]
    check(bool(lines) and lines[-1] == "The run was stopped after 3 of 4 files.",
          "Press on Stop stops the run and keeps the window (last line %r)" % (lines[-1] if lines else None))
    check(find_window() is not None, "the window is still there")
os.remove(big)

listener.deregister("object:state-changed:showing")
print("atspi-check: %s" % ("all checks passed" if not failures else "%d check(s) FAILED" % len(failures)))
sys.exit(1 if failures else 0)
