#!/usr/bin/python3
# Prints what a screen reader learns of the windows of application NAME over AT-SPI, one
# line per object: depth, role, name, and for objects with actions their key bindings, the
# checked state of check boxes and radio buttons, the default push button, and whether a
# window is showing. Then does
# what the further arguments say, as a screen reader user would: set:NAME=TEXT replaces the
# text of the field called NAME, press:NAME presses the button called NAME (press-button:NAME
# the push button), read:TITLE waits for the window called TITLE and prints it, with the start
# of each text it holds and the text at its caret. NAME@PATH finds NAME, then waits for file
# PATH to be there before it acts.
#   atspi_tree.py NAME SECONDS [set:NAME=TEXT | press:NAME | press-button:NAME | read:TITLE]...
import os
import sys
import time

import pyatspi


def walk(accessible, depth):
    walk_one(accessible, depth)
    for child in accessible:
        if child is not None:
            walk(child, depth + 1)


def walk_one(accessible, depth):
    line = [str(depth), accessible.getRoleName(), accessible.name or ""]
    try:
        action = accessible.queryAction()
        line += [action.getKeyBinding(i) for i in range(action.nActions)
                 if action.getKeyBinding(i)]
    except NotImplementedError:
        pass
    if accessible.getRole() in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX):
        line.append("checked" if accessible.getState().contains(pyatspi.STATE_CHECKED)
                    else "unchecked")
    if accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON and \
            accessible.getState().contains(pyatspi.STATE_IS_DEFAULT):
        line.append("default")
    if depth == 0 and accessible.getState().contains(pyatspi.STATE_SHOWING):
        line.append("showing")
    print("|".join(line), flush=True)


def find(accessible, name, role=None):
    if accessible.name == name and role in (None, accessible.getRole()):
        return accessible
    for child in accessible:
        found = find(child, name, role) if child is not None else None
        if found is not None:
            return found
    return None


def read(accessible, depth):
    walk_one(accessible, depth)
    try:
        text = accessible.queryText()
        caret = max(text.caretOffset, 0)
        print("%d|text of %s|%s" % (depth, accessible.getRoleName(),
                                    text.getText(0, min(text.characterCount, 80)).replace("\n", " ")),
              flush=True)
        print("%d|text at the caret|%s" % (depth, text.getText(
            caret, min(text.characterCount, caret + 80)).replace("\n", " ")), flush=True)
    except NotImplementedError:
        pass
    for child in accessible:
        if child is not None:
            read(child, depth + 1)


def act(app, command):
    verb, _, rest = command.partition(":")
    name, _, text = rest.partition("=")
    if verb == "read":
        for _ in range(50):
            windows = [w for w in app if w is not None and w.name == name]
            if windows:
                read(windows[0], 0)
                return
            time.sleep(0.1)
        raise SystemExit("no window called " + name)
    name, _, after = name.partition("@")
    target = find(app, name, pyatspi.ROLE_PUSH_BUTTON if verb == "press-button" else None)
    if target is None:
        raise SystemExit("nothing called " + name)
    for _ in range(200 if after else 0):
        if os.path.exists(after):
            break
        time.sleep(0.1)
    if verb == "set":
        target.queryEditableText().setTextContents(text)
    elif verb in ("press", "press-button"):
        target.queryAction().doAction(0)


def main():
    name = sys.argv[1]
    deadline = time.time() + float(sys.argv[2] if len(sys.argv) > 2 else 20)
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.childCount > 0:
                for window in app:
                    walk(window, 0)
                for command in sys.argv[3:]:
                    act(app, command)
                return 0
        time.sleep(0.2)
    print("no application named " + name, file=sys.stderr)
    return 1


sys.exit(main())
