"""The window program read and driven through AT-SPI, as a screen reader does.

Run by accessibility-test (Xvfb, openbox, a private D-Bus session with the
accessibility bus). Checks:
  - a message dialog says its message once and whole: as the dialog's
    description, with no label of a line among its children;
  - the folder list, the file list and the drive list have names; the drive
    list says its drive in its description;
  - entering the folder list or the file list reports the entry it stands
    on as the focus; a pick by Space, Return or Down is told on the picked
    entry (its file and that Create is ready) by a description change;
  - B, E, D, A and H are named by what they do, their hints are their
    descriptions;
  - the two toggles are check boxes named by their labels, with their state,
    a Toggle action and a state-change event when they flip;
  - the two swatches are buttons named by label and colour whose Press opens
    the colour dialog;
  - Create tells its result by a new name ("Done : ...") with the focus on
    it, also after a build that asked for the delay, whose field is named by
    its prompt, the one place the prompt is said; Enter presses the focused
    Create.
  usage: accessibility-test.py PROGRAM FOLDER
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402

program, folder = sys.argv[1], sys.argv[2]
source = os.path.join(folder, "birds.txt")
page = os.path.join(folder, "birds.htm")


def write(name, text):
    with open(os.path.join(folder, name), "w", newline="") as f:
        f.write(text)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


# Every event the test waits for lands here.
events = []
pyatspi.Registry.registerEventListener(
    events.append,
    "object:state-changed:checked",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:state-changed:showing",
    "object:state-changed:focused",
    "window:activate",
    "object:children-changed",
)


def wait_for(what, check, timeout=60):
    """Runs the event loop until check() gives something true (it is tried
    after each event, and at least every 50 ms), at most `timeout` seconds."""
    deadline = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while True:
        found = check()
        if found:
            return found
        if time.monotonic() > deadline:
            for e in events[-12:]:
                try:
                    print(f"  event {e.type} {e.detail1}: {e.source.getRoleName()} "
                          f"'{e.source.name}'")
                except Exception:
                    print(f"  event {e.type} {e.detail1}: gone")
            fail("waited in vain for " + what)
        ticked = []
        tick = GLib.timeout_add(50, lambda: ticked.append(True) and False)
        context.iteration(True)
        if not ticked:
            GLib.source_remove(tick)


def states(node):
    return node.getState()


def showing(node):
    try:
        return states(node).contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(node):
    if node is None:
        return
    yield node
    for child in node:
        yield from walk(child)


def find(root, role, name=None, prefix=None):
    for node in walk(root):
        try:
            if node.getRoleName() != role or not showing(node):
                continue
            if name is not None and node.name != name:
                continue
            if prefix is not None and not node.name.startswith(prefix):
                continue
            return node
        except Exception:
            continue
    return None


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do(node, name):
    names = actions(node)
    if name not in names:
        fail(f"'{node.name}' ({node.getRoleName()}) has no action {name}: {names}")
    node.queryAction().doAction(names.index(name))


def the_app():
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == proc.pid and app.childCount:
                # Names and states change while the test runs: read them
                # from the program every time.
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        except Exception:
            continue
    return None


def dialog(caption):
    return lambda: find(the_app(), "dialog", caption)


def expect(what, got, wanted):
    if got != wanted:
        fail(f"{what}: {got!r}, wanted {wanted!r}")


def check_message(box, lines):
    """A message dialog: its description says its lines, and no label says
    them again (a screen reader reads the labels of a dialog too)."""
    expect(f"description of the dialog '{box.name}'", box.description, "\n".join(lines))
    labels = [n.name for n in walk(box) if n.getRoleName() == "label"]
    expect(f"labels of the dialog '{box.name}'", labels, [])


def focused_entry(list_name, entry):
    """Checks that the last object given the focus, as events tell it, is
    `entry`, an entry of the list `list_name` (not the list itself)."""
    def check():
        gained = [e for e in events
                  if e.type == "object:state-changed:focused" and e.detail1 == 1]
        if not gained:
            return False
        try:
            source = gained[-1].source
            return (source.getRoleName() == "list item" and source.name == entry
                    and source.parent.name == list_name)
        except Exception:
            return False
    return check


def told(entry, text):
    """Checks for a description change of the entry `entry` to `text`."""
    def check():
        for e in events:
            try:
                if (e.type == "object:property-change:accessible-description"
                        and e.source.getRoleName() == "list item" and e.source.name == entry
                        and e.source.description == text):
                    return True
            except Exception:
                continue
        return False
    return check


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


# ---- a start without style: the alert and the help messages read out
write("template", "<html><head><title>@TITLE@</title>\r\n<style>@STYLE@</style>\r\n"
      "<script>@AUTO@start(@DELAY@);</script>\r\n</head><body>\r\n")
write("birds.txt", "<H1>Birds</H1>\r\n------\r\nRobins\r\nSmall\r\n\r\nWrens\r\nTiny\r\n")
write("wrens.txt", "<H1>Wrens</H1>\r\n------\r\nTiny\r\nLoud\r\n")
proc = subprocess.Popen([program, source], cwd=folder)
try:
    alert = wait_for("the alert", dialog("Alert"))
    check_message(alert, ["A necessary file is missing", "style"])
    do(find(alert, "push button", "OK"), "Press")

    first = wait_for("the first help message",
                     lambda: (box := find(the_app(), "dialog", "Information"))
                     and box.description.startswith("Essentaial files:") and box)
    check_message(first, ["Essentaial files:", "    Glenvor.exe - Program",
                          "    style - Style configuration CSS format",
                          "    template - HTML base code"])
    do(find(first, "push button", "Continue"), "Press")
    second = wait_for("the second help message",
                      lambda: (box := find(the_app(), "dialog", "Information"))
                      and box.description.startswith("Text file") and box)
    do(find(second, "push button", "Continue"), "Press")
    wait_for("the help messages gone", lambda: not find(the_app(), "dialog"))
    print("ok: the alert and the help messages say their message once, whole")
    write("style", ".t{color:#@TCLR@}\r\n")

    window = wait_for("the main window", lambda: find(the_app(), "filler", "Glenvor"))

    # ---- names of the lists and the small buttons
    for role, name in [("list", "Folders"), ("list", "Text files"), ("text", "Preview")]:
        if not find(window, role, name):
            fail(f"no {role} named '{name}'")
    drive = find(window, "combo box")
    labelled = [target.name
                for relation in drive.getRelationSet()
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    expect("labels of the drive list", labelled, ["Drive"])
    expect("description of the drive list", drive.description, "Current: " + drive.name)
    for name, hint in [("Next skin", "Change skin bitmap"),
                       ("Next edge shading", "Change edge shading"),
                       ("Desktop as skin", "Use desktop for skin"),
                       ("About", "About"), ("Help", "Help")]:
        button = find(window, "push button", name)
        if not button:
            fail(f"no button named '{name}'")
        expect(f"description of '{name}'", button.description, hint)
        if "Press" not in actions(button):
            fail(f"'{name}' cannot be pressed")
    print("ok: the lists and the small buttons are named")

    # ---- the lists say their entry and the pick
    ready = "{} picked, Create is ready"
    # Qt lets no list or combo box be given the focus through AT-SPI: the
    # keys bring it there from Quit, through the drive list.
    quit_button = find(window, "push button", "Quit")
    quit_button.queryComponent().grabFocus()
    wait_for("the focus on Quit", lambda: states(quit_button).contains(pyatspi.STATE_FOCUSED))
    key("Tab")
    wait_for("the focus on the drive list", lambda: states(drive).contains(pyatspi.STATE_FOCUSED))
    events.clear()
    key("Tab")
    wait_for("the open folder reported as the focus",
             focused_entry("Folders", os.path.basename(folder)))
    events.clear()
    key("Tab")
    wait_for("the picked file reported as the focus", focused_entry("Text files", "birds.txt"))
    files = find(window, "list", "Text files")
    expect("description of the file list", files.description, ready.format("birds.txt"))
    events.clear()
    key("Down")
    wait_for("the next file reported as the focus", focused_entry("Text files", "wrens.txt"))
    wait_for("the pick by Down told", told("wrens.txt", ready.format("wrens.txt")))
    # The folder opened again: nothing picked in the list, which stands on
    # its first file; Space picks it, and then Return after another round.
    for how in ["space", "Return"]:
        events.clear()
        key("shift+Tab")
        wait_for("the focus back on the folder list",
                 focused_entry("Folders", os.path.basename(folder)))
        events.clear()
        key("Return")
        wait_for("the folder opened again", lambda: files.description == "")
        key("Tab")
        wait_for("the first file reported as the focus", focused_entry("Text files", "birds.txt"))
        key(how)
        wait_for(f"the pick by {how} told", told("birds.txt", ready.format("birds.txt")))
    # Return on the file picked picks it again (it may have been edited),
    # and tells so again.
    events.clear()
    key("Return")
    wait_for("the pick again told", told("birds.txt", ready.format("birds.txt")))
    print("ok: the lists report their entry, and a pick is told on the picked file")

    # ---- the toggles
    for name in ["Show All button", "Automatic sequence"]:
        toggle = find(window, "check box", name)
        if not toggle:
            fail(f"no check box named '{name}'")
        if states(toggle).contains(pyatspi.STATE_CHECKED):
            fail(f"'{name}' is checked at start")
    show_all = find(window, "check box", "Show All button")
    for on in (1, 0):
        events.clear()
        do(show_all, "Toggle")
        wait_for(f"the checked event ({on})", lambda: any(
            e.type == "object:state-changed:checked" and e.detail1 == on
            and e.source.name == "Show All button" for e in events))
        expect("Show All checked", states(show_all).contains(pyatspi.STATE_CHECKED), bool(on))
    print("ok: the toggles are check boxes that flip and tell it")

    # ---- the swatches
    for name in ["Tab colour DFDFDF", "Slide colour FFFFBF"]:
        swatch = find(window, "push button", name)
        if not swatch:
            fail(f"no swatch named '{name}'")
    do(find(window, "push button", "Tab colour DFDFDF"), "Press")
    colours = wait_for("the colour dialog",
                       lambda: next((d for d in walk(the_app())
                                     if d.getRoleName() == "dialog" and showing(d)), None))
    do(find(colours, "push button", "Cancel"), "Press")
    wait_for("the colour dialog gone", lambda: not find(the_app(), "dialog"))
    print("ok: the swatches are named and Press opens the colour dialog")

    # ---- Create: the result in the focused button's name
    create = find(window, "push button", "Create " + page)
    if not create:
        fail("no button named 'Create " + page + "'")
    create.queryComponent().grabFocus()
    wait_for("the focus on Create", lambda: states(create).contains(pyatspi.STATE_FOCUSED))
    events.clear()
    do(create, "Press")
    wait_for("Create's new name", lambda: any(
        e.type == "object:property-change:accessible-name" and e.source.name == "Done : " + page
        for e in events))
    wait_for("the focus back on Create", lambda: states(create).contains(pyatspi.STATE_FOCUSED))
    if not os.path.exists(page):
        fail("Create wrote no page")

    # ---- the delay prompt, reached with Enter on the focused Create
    do(find(window, "check box", "Automatic sequence"), "Toggle")
    os.remove(page)
    key("Return")
    delay = wait_for("the delay prompt", dialog("Delay"))
    field = find(delay, "text")
    expect("name of the delay field", field.name if field else None,
           "Delay in seconds between slides")
    # Said once, as the field's name: neither a label nor the description.
    check_message(delay, [])
    key("Return")
    wait_for("the page after the delay prompt", lambda: os.path.exists(page))
    wait_for("the focus back on Create after the prompt",
             lambda: states(create).contains(pyatspi.STATE_FOCUSED))
    print("ok: Create tells its result on the focused button; the delay prompt is said once,"
          " as its field's name")

    do(find(window, "push button", "Quit"), "Press")
    proc.wait(timeout=60)
finally:
    if proc.poll() is None:
        proc.kill()
