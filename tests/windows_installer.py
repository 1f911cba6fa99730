#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows installer, run silently under Wine, installs the program for the
user alone, with a Start-menu and a desktop shortcut that start it in the
user's Kugelix folder and an entry in the installed-programs list with its
size, version, publisher and icon; it stops while a copy of the game runs; its
uninstaller removes all of that and leaves the records table in that folder
alone. Run with its pages, driven by keys as a player would take them, it
installs and its finish page starts the game in that folder.

Run by CTest through kugelix_add_wine_test: KUGELIX_WINE runs a Windows
program, KUGELIX_SETUP and KUGELIX_EXE name the installer and the program.
With KUGELIX_SHOTS naming a folder, a screenshot of each page is saved there."""

import os
import pathlib
import signal
import struct
import subprocess
import sys
import time

WINE = os.environ["KUGELIX_WINE"]
SETUP = os.environ["KUGELIX_SETUP"]
EXE = pathlib.Path(os.environ["KUGELIX_EXE"])
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kugelix"
TABLE = "4ts8h3.cdt"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def wine(*args, check_status=True):
    result = subprocess.run([WINE, *args], stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=120)
    if check_status and result.returncode != 0:
        sys.exit(f"{' '.join(args)} exited with {result.returncode}: {result.stderr!r}")
    return result


def windows_folder(variable):
    """A folder variable of the Wine user, as a Windows path and as a host path."""
    windows = wine("cmd", "/c", "echo", f"%{variable}%").stdout.decode().strip()
    host = wine("winepath", "-u", windows).stdout.decode().strip()
    return windows, pathlib.Path(host)


def shortcut_strings(path):
    """The working folder and the icon location of a shell link file."""
    data = path.read_bytes()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if flags & 0x02:  # HasLinkInfo
        offset += struct.unpack_from("<I", data, offset)[0]
    unicode = flags & 0x80
    strings = {}
    for bit, name in [(0x04, "name"), (0x08, "relative path"), (0x10, "working folder"),
                      (0x20, "arguments"), (0x40, "icon")]:
        if not flags & bit:
            continue
        count = struct.unpack_from("<H", data, offset)[0]
        offset += 2
        size = count * 2 if unicode else count
        raw = data[offset:offset + size]
        # Wine counts the terminating NUL as well.
        strings[name] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
        offset += size
    return strings


def uninstall_entry():
    result = wine("reg", "query", UNINSTALL_KEY, check_status=False)
    entry = {}
    for line in result.stdout.decode(errors="replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            entry[parts[0]] = parts[2]
    return entry


def tool(*arguments):
    return subprocess.run(arguments, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60).stdout.decode(errors="replace")


def visible_windows(title):
    return tool("xdotool", "search", "--onlyvisible", "--name", title).split()


def start(program, folder):
    """A Windows program under Wine, in a session of its own so that stop() reaches
    Wine behind the wrapper script."""
    return subprocess.Popen([WINE, program], cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def stop(process):
    """Ends the process and what it started, such as the game a finish page starts."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()
    wine("taskkill", "/F", "/IM", "kugelix.exe", check_status=False)


def window_picture(window):
    return subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                          capture_output=True, timeout=60).stdout


def settled_picture(window, unlike, seconds=60):
    """The window's picture once it differs from unlike and holds still, as a page
    does when it is drawn; empty if none comes in time."""
    deadline = time.monotonic() + seconds
    previous = b""
    while time.monotonic() < deadline:
        time.sleep(0.3)
        picture = window_picture(window)
        if picture and picture != unlike and picture == previous:
            return picture
        previous = picture
    return b""


def save_shot(window, name):
    folder = os.environ.get("KUGELIX_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        tool("import", "-window", window, os.path.join(folder, name))


def wait_until(condition, seconds):
    """The uninstaller copies itself away and returns at once; its copy does the work."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.2)
    return True


def running_copy_stops_the_installer(programs, table_folder):
    game = start(str(programs / "kugelix.exe"), table_folder)
    try:
        check(wait_until(lambda: visible_windows("^Kugelix$"), 60), "the game did not start")
        check(wine(SETUP, "/S", check_status=False).returncode == 2,
              "the installer went on while the game ran")
    finally:
        stop(game)
    check(wine(SETUP, "/S", check_status=False).returncode == 0,
          "the installer failed once the game had ended")


# The pages in turn, each left by Return: its default button is the next step.
PAGES = ["welcome", "licence", "folder", "components", "finish"]


def pages_install_and_start_the_game(table_folder):
    setup = start(SETUP, table_folder)
    try:
        found = wait_until(lambda: visible_windows("Kugelix$"), 60)
        check(found, "the installer shows no window")
        if not found:
            return
        window = visible_windows("Kugelix$")[0]
        last = b""
        for number, page in enumerate(PAGES, 1):
            last = settled_picture(window, last)
            check(last, f"the {page} page did not come")
            save_shot(window, f"windows-setup-{number}-{page}.png")
            tool("xdotool", "windowactivate", "--sync", window)
            tool("xdotool", "key", "--window", window, "Return")
        check(wait_until(lambda: setup.poll() is not None, 60), "the installer did not end")
        check(setup.returncode == 0, f"the installer ended with {setup.returncode}")
        # The finish page's "Запустить Kugelix" was on: the game shows its first box.
        check(wait_until(lambda: visible_windows("^Kugelix$"), 60),
              "the finish page did not start the game")
    finally:
        stop(setup)


def main():
    check(b'level="asInvoker"' in pathlib.Path(SETUP).read_bytes(),
          "the installer asks for administrator rights")
    _, local = windows_folder("LOCALAPPDATA")
    appdata_windows, appdata = windows_folder("APPDATA")
    programs = local / "Programs" / "Kugelix"
    table_folder = appdata / "Kugelix"
    shortcut = appdata / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Kugelix.lnk"

    wine(SETUP, "/S")
    for name in ["kugelix.exe", "COPYING.txt", "LiberationSans-LICENSE.txt", "uninstall.exe"]:
        check((programs / name).is_file(), f"{name} is not installed in {programs}")
    check((programs / "kugelix.exe").read_bytes() == EXE.read_bytes(),
          "the installed program is not the one built")
    check(table_folder.is_dir(), f"the table's folder {table_folder} was not made")
    check(shortcut.is_file(), f"no Start-menu shortcut {shortcut}")
    if shortcut.is_file():
        strings = shortcut_strings(shortcut)
        check(strings.get("working folder", "").lower() == (appdata_windows + r"\Kugelix").lower(),
              f"the shortcut starts the program in {strings.get('working folder')!r}")
        check(strings.get("icon", "").lower().endswith(r"\programs\kugelix\kugelix.exe"),
              f"the shortcut's icon is {strings.get('icon')!r}")
    entry = uninstall_entry()
    check(entry.get("DisplayName") == "Kugelix", f"installed-programs entry: {entry}")
    check(entry.get("UninstallString", "").lower().endswith(r'\programs\kugelix\uninstall.exe"'),
          f"uninstall command: {entry.get('UninstallString')!r}")
    check(entry.get("DisplayVersion") == "1.0" and entry.get("Publisher"),
          f"installed-programs entry without version or publisher: {entry}")
    check(entry.get("DisplayIcon", "").lower().endswith(r"\programs\kugelix\kugelix.exe,0"),
          f"installed-programs icon: {entry.get('DisplayIcon')!r}")
    installed_kb = sum(f.stat().st_size for f in programs.iterdir()) // 1024
    check(int(entry.get("EstimatedSize", "0"), 0) == installed_kb,
          f"estimated size {entry.get('EstimatedSize')!r}, not {installed_kb} KB")
    desktop = pathlib.Path(windows_folder("USERPROFILE")[1]) / "Desktop" / "Kugelix.lnk"
    check(desktop.is_file(), f"no desktop shortcut {desktop}")
    if desktop.is_file():
        check(shortcut_strings(desktop).get("working folder", "").lower()
              == (appdata_windows + r"\Kugelix").lower(),
              "the desktop shortcut starts the program elsewhere")
    running_copy_stops_the_installer(programs, table_folder)

    table = b"a table the player made\r\n"
    (table_folder / TABLE).write_bytes(table)
    wine(str(programs / "uninstall.exe"), "/S")
    check(wait_until(lambda: not programs.exists() and not uninstall_entry(), 60),
          "the uninstaller left the program's folder or its entry")
    check(not shortcut.exists(), "the uninstaller left the shortcut")
    check(not desktop.exists(), "the uninstaller left the desktop shortcut")
    check((table_folder / TABLE).read_bytes() == table, "the uninstaller touched the table")
    (table_folder / TABLE).unlink()

    pages_install_and_start_the_game(table_folder)
    wine(str(programs / "uninstall.exe"), "/S")
    wait_until(lambda: not programs.exists(), 60)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
