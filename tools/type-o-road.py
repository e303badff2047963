#!/usr/bin/env python3
"""Drives roads back to the hub on a real X display with a window manager, for a statement whose
deductor is of type O, and counts the type prompts and Deductor Details that come.

usage: type-o-road.py DISPLAY BUILD_DIR OUT_LOG [runs]
  e.g. Xvfb :5 -screen 0 1280x720x24 & DISPLAY=:5 openbox &
       tools/type-o-road.py :5 build/ci /tmp/road.log 10
Needs Xvfb, openbox, xdotool and xwininfo (x11-utils); `import` (imagemagick) for a picture of
the screen when a block fails. ROAD chooses the road: "import" (the default) or "alt-tab".

import: for each way of leaving the salary import (Exit, Esc, close box, Alt+F4) and each
answering pace (0.4 s, 1.5 s), opens the 24Q Q4 2023-24 test statement with its deductor type made
O, opens the salary editor and runs the road `runs` times: Import Salary Details, leave the import,
then answer every prompt (Return) and every Deductor Details (Esc) that shows, at that pace, until
nothing more has come for QUIET seconds. Writes a line a run: display, way, pace, run, prompts,
Deductor Details, the window active at the end. WAYS and PACES (comma-separated) narrow the runs.

alt-tab: from the salary editor, with nothing typed there or with one key typed (Esc, which the
editor takes and does nothing with), Alt+Tab to the hub, answer what comes, Alt+Tab back, answer
what comes. Writes a line a run: display, "Alt+Tab", key typed (0 or 1), run, prompts, Deductor
Details, the window active after the first Alt+Tab and after the second. TYPED (comma-separated 0
and 1) narrows the runs.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

QUIET = 4.0
FIRST = 30.0
DISPLAY, BUILD, OUT = sys.argv[1:4]
RUNS = int(sys.argv[4]) if len(sys.argv) > 4 else 10
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where the salary editor's "Import Salary Details" button lies, as fractions of its client area.
IMPORT_BUTTON = (0.921, 0.3214)
ENV = dict(os.environ, DISPLAY=DISPLAY, QT_QPA_PLATFORM="xcb", ASAN_OPTIONS="detect_leaks=0")
ENV.pop("QT_QPA_PLATFORM_THEME", None)


def xdo(*args, check=False):
    r = subprocess.run(["xdotool", *args], env=ENV, capture_output=True, text=True)
    if check and r.returncode != 0:
        raise RuntimeError("xdotool %s: %s" % (" ".join(args), r.stderr))
    return r.stdout.strip()


def windows(name):
    out = xdo("search", "--onlyvisible", "--name", name)
    return [w for w in out.split() if w]


def wait_window(name, timeout=60.0):
    end = time.time() + timeout
    while time.time() < end:
        ws = windows(name)
        if ws:
            return ws[-1]
        time.sleep(0.1)
    raise RuntimeError("no window " + name)


def active_name():
    w = xdo("getactivewindow")
    return xdo("getwindowname", w) if w else ""


def geometry(w):
    """The client area's absolute place and size (xdotool's own is off under openbox)."""
    out = subprocess.run(["xwininfo", "-id", w], env=ENV, capture_output=True, text=True).stdout
    g = {}
    for line in out.splitlines():
        line = line.strip()
        for key, name in (("Absolute upper-left X:", "X"), ("Absolute upper-left Y:", "Y"),
                          ("Width:", "W"), ("Height:", "H")):
            if line.startswith(key):
                g[name] = int(line.split(":")[1])
    return g["X"], g["Y"], g["W"], g["H"]


def click_at(x, y):
    xdo("mousemove", "--sync", str(x), str(y))
    xdo("click", "1")


def click_button(window, fx, fy):
    """Clicks a point of a window given as fractions of its client width and height."""
    x, y, w, h = geometry(window)
    click_at(int(x + fx * w), int(y + fy * h))


def leave_import(how, imp):
    if how == "Exit":
        xdo("key", "alt+i")
    elif how == "Esc":
        xdo("key", "Escape")
    elif how == "Alt+F4":
        xdo("key", "alt+F4")
    else:   # the close box at the right end of the window manager's title bar
        x, y, w, h = geometry(imp)
        click_at(x + w - 10, y - 11)


def answer_and_count(pace, first_wait):
    """Answers every prompt (Return) and Deductor Details (Esc) that shows, at `pace`, until
    nothing more has come for QUIET seconds, the first awaited up to `first_wait` seconds.
    Returns the numbers of prompts and Deductor Details."""
    seen = set()
    prompts = deductors = 0
    first_by = time.time() + first_wait
    last = None
    while (time.time() < first_by) if last is None else (time.time() - last < QUIET):
        for name, key in (("^Tallisk$", "Return"), ("^Deductor Details$", "Escape")):
            for w in windows(name):
                if w in seen:
                    continue
                seen.add(w)
                if key == "Return":
                    prompts += 1
                else:
                    deductors += 1
                time.sleep(pace)
                xdo("key", key)
                last = time.time()
        time.sleep(0.05)
    return prompts, deductors


def answer_all(pace):
    answer_and_count(pace, QUIET)


def one_road(how, pace, editor_import_button):
    editor = wait_window("^Salary Details$")
    time.sleep(0.5)
    click_button(editor, *editor_import_button)
    imp = wait_window("^Import Salary Details$")
    time.sleep(0.5)
    leave_import(how, imp)
    # The first prompt may be slow to come on a busy machine.
    prompts, deductors = answer_and_count(pace, FIRST)
    return prompts, deductors, active_name()


def alt_tab_road(typed, pace):
    editor = wait_window("^Salary Details$")
    xdo("windowactivate", "--sync", editor)
    time.sleep(0.5)
    if typed:
        xdo("key", "Escape")
    xdo("key", "alt+Tab")
    time.sleep(0.3)
    there = active_name()
    prompts, deductors = answer_and_count(pace, QUIET)
    xdo("key", "alt+Tab")
    time.sleep(0.3)
    back = active_name()
    p, d = answer_and_count(pace, QUIET)
    return prompts + p, deductors + d, there, back


def write_type_o_statement(path):
    lines = open(os.path.join(SOURCE, "tests/data/integration/24Q-Q4-2324.tds"), "rb").read().split(b"\n")
    fields = lines[1].split(b"^")   # the batch header; its 32nd field is the deductor type
    fields[31] = b"O"
    lines[1] = b"^".join(fields)
    open(path, "wb").write(b"\n".join(lines))


def main():
    alt_tab = os.environ.get("ROAD", "import") == "alt-tab"
    if alt_tab:
        ways = ["Alt+Tab %s" % t for t in os.environ.get("TYPED", "0,1").split(",")]
        paces = [0.4]
    else:
        ways = os.environ.get("WAYS", "Exit,Esc,close box,Alt+F4").split(",")
        paces = [float(p) for p in os.environ.get("PACES", "0.4,1.5").split(",")]
    log = open(OUT, "a")
    ENV.setdefault("FONTCONFIG_FILE", os.path.join(SOURCE, "tools/fonts.conf"))
    for how in ways:
        for pace in paces:
            home = tempfile.mkdtemp(prefix="u7home")
            shutil.copytree(os.path.join(BUILD, "program"), home, dirs_exist_ok=True)
            open(os.path.join(home, "NSDL-Root.cer"), "w").write("stand-in\n")
            open(os.path.join(home, "ImpCorrection.txt"), "w").write("")
            with open(os.path.join(home, "Mendora.ini"), "a") as ini:
                ini.write("[Network]\nVersionPage=http://127.0.0.1:9/MendoraVer.htm\n")
            tds = os.path.join(home, "stmt.tds")
            write_type_o_statement(tds)
            env = dict(ENV, MENDORA_HOME=home)
            app = subprocess.Popen([os.path.join(BUILD, "program", "mendora")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=open(home + "/stderr.txt", "w"))
            try:
                wait_window("^Mendora$")
                time.sleep(1)
                xdo("key", "Return")
                time.sleep(0.5)
                xdo("key", "Return")
                hub = wait_window("^Correction Statement$")
                time.sleep(1.5)
                xdo("windowactivate", "--sync", hub)
                xdo("type", "--delay", "20", tds)
                xdo("key", "Tab")
                xdo("key", "space")
                time.sleep(1.5)
                xdo("key", "Escape")   # the file dialog: the typed path is read
                # The opening's messages, its type prompt and Deductor Details.
                wait_window("^Tallisk$")
                answer_all(0.5)
                for _ in range(5):
                    xdo("key", "Tab")
                xdo("key", "space")   # Salary Details
                wait_window("^Salary Details$")
                time.sleep(1.5)
                for run in range(1, RUNS + 1):
                    if alt_tab:
                        p, d, there, back = alt_tab_road(how.endswith("1"), pace)
                        line = "%s\t%s\t%d\t%d\t%d\t%s\t%s" % (DISPLAY, how, run, p, d, there, back)
                    else:
                        p, d, front = one_road(how, pace, IMPORT_BUTTON)
                        line = "%s\t%s\t%.1f\t%d\t%d\t%d\t%s" % (DISPLAY, how, pace, run, p, d, front)
                    print(line, flush=True)
                    log.write(line + "\n")
                    log.flush()
            except Exception as e:   # reported; the next block goes on
                line = "%s\t%s\t%.1f\tERROR %s" % (DISPLAY, how, pace, e)
                print(line, flush=True)
                log.write(line + "\n")
                subprocess.run(["import", "-window", "root", home + "/error.png"], env=ENV)
            finally:
                app.terminate()
                try:
                    app.wait(10)
                except subprocess.TimeoutExpired:
                    app.kill()


if __name__ == "__main__":
    main()
