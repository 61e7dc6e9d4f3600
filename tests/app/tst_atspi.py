#!/usr/bin/python3
"""Every page as an assistive client meets it: read through the real AT-SPI tree and driven with
real key events on a virtual X server, in a D-Bus session of its own.

    tst_atspi.py ATSPIPAGES [PAGE...]

ATSPIPAGES is the program that shows one page per run. For each page: every control that takes
the keyboard has a name and the page is named by its title; no node's name, description or text
holds a secret the page was given; Tab reaches every control and leaves each one, round to where
it began; and Return and Escape do what the page promises. Ends with status 0 when all pages pass.
"""

import subprocess
import sys
import time

import pyatspi

# What the pages are handed, as atspipages hands them, and must never show an assistive client.
SECRETS = {
    "private key": "K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN",
    "phrase": "abandon ability able about above absent absorb abstract absurd abuse",
    "API token": "0123456789abcdef0123456789abcdef01234567",
    "password": "Secret1",
}

# Checks known to fail today, as QEXPECT_FAIL marks them: still run, reported, and a pass of one
# of them fails the run, so the entry cannot outlive its reason.
EXPECTED_FAILURES = {}

# X key codes of the virtual server's keyboard (evdev). Qt reads this server's Tab key as Backtab
# (so does a Tab typed with xdotool), so the walk goes round the page backwards; every control must
# be reached and left all the same.
TAB, RETURN, ESCAPE, DOWN = 23, 36, 9, 116

# Each page: its title (the name of its dialog node; None for the main window) and what Return and
# Escape do on it, as steps: ("key", k), ("tab to", name), ("appears", title), ("gone", title),
# ("closed",).
PAGES = {
    # Round the three choices with the arrows, each chosen as it is reached, back to a new wallet.
    "first run": ("Первый запуск", [("key", DOWN), ("key", DOWN), ("key", DOWN), ("key", RETURN), ("closed",)]),
    "unlock": ("Разблокировка", [("key", RETURN), ("appears", "Сообщение"), ("key", ESCAPE),
                                  ("gone", "Сообщение"), ("key", ESCAPE), ("closed",)]),
    "message": ("Сообщение", [("key", RETURN), ("closed",)]),
    "send": ("Отправить", [("key", RETURN), ("appears", "Сообщение"), ("key", ESCAPE),
                            ("gone", "Сообщение"), ("tab to", "Закрыть"), ("key", RETURN), ("closed",)]),
    "send token": ("Отправить", [("key", RETURN), ("appears", "Сообщение"), ("key", ESCAPE),
                                  ("gone", "Сообщение"), ("key", ESCAPE), ("closed",)]),
    "receive": ("Кошелек", [("tab to", "Закрыть"), ("key", RETURN), ("closed",)]),
    # A secret asks for the password first, on the page's own stack.
    "settings": ("Настройки", [("tab to", "Показать приватный ключ"), ("key", RETURN),
                                ("appears", "Пароль кошелька"), ("key", ESCAPE), ("gone", "Пароль кошелька"),
                                ("tab to", "Закрыть"), ("key", RETURN), ("closed",)]),
    "change password": ("Смена пароля", [("key", RETURN), ("appears", "Сообщение"), ("key", ESCAPE),
                                         ("gone", "Сообщение"), ("key", ESCAPE), ("closed",)]),
    "preferences": ("Параметры", [("tab to", "Закрыть"), ("key", RETURN), ("closed",)]),
    "token list": ("Токены", [("tab to", "Токены"), ("key", RETURN), ("appears", "Токен"),
                               ("key", ESCAPE), ("gone", "Токен"), ("tab to", "Закрыть"), ("key", RETURN),
                               ("closed",)]),
    "token details": ("Токен", [("key", ESCAPE), ("closed",)]),
    "gallery": ("Токены NFT", [("tab to", "Изображение NFT PIX ID: 17"), ("key", RETURN), ("appears", "NFT"),
                                ("key", ESCAPE), ("gone", "NFT"), ("key", ESCAPE), ("closed",)]),
    "NFT view": ("NFT", [("tab to", "Закрыть"), ("key", RETURN), ("closed",)]),
    "main": (None, [("tab to", "История транзакций"), ("key", RETURN), ("appears", "Транзация"),
                    ("key", ESCAPE), ("gone", "Транзация"), ("tab to", "Настройки"), ("key", RETURN),
                    ("appears", "Настройки"), ("key", ESCAPE), ("gone", "Настройки")]),
}

NODE_LIMIT = 5000          # a page has a few hundred nodes; the bound only stops a runaway tree
CHILD_LIMIT = 1000
TIMEOUT = 15.0             # seconds any one expected change may take
POLL = 0.05


class Failure(Exception):
    pass


def wait_until(condition, what, timeout=TIMEOUT):
    """Polls `condition` until it gives something true, as QTRY_VERIFY does."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(POLL)


def state_of(node):
    try:
        return node.getState()
    except Exception:
        return None


def walk(root, showing_only):
    """(node, path) for every node below root, breadth first, bounded."""
    out = []
    pending = [(root, ())]
    while pending and len(out) < NODE_LIMIT:
        node, path = pending.pop(0)
        if node is None:
            continue
        state = state_of(node)
        if state is None:
            continue
        if showing_only and path and not state.contains(pyatspi.STATE_SHOWING):
            continue
        out.append((node, path))
        try:
            count = min(node.childCount, CHILD_LIMIT)
        except Exception:
            count = 0
        for i in range(count):
            try:
                pending.append((node.getChildAtIndex(i), path + (i,)))
            except Exception:
                pass
    return out


def texts_of(node):
    said = []
    for text in (node.name, node.description):
        if text:
            said.append(text)
    try:
        text = node.queryText()
        said.append(text.getText(0, -1))
    except (NotImplementedError, Exception):
        pass
    return said


def describe(node, path):
    return "%s %r at %s" % (node.getRoleName(), node.name, "/".join(map(str, path)))


class Page:
    def __init__(self, host, name):
        self.name = name
        self.process = subprocess.Popen([host, name], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        if line != "ready":
            raise Failure("the page did not come up (%r)" % line)
        self.app = wait_until(self.find_app, "the program on the accessibility bus")
        wait_until(self.focused, "a control with the keyboard")

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def nodes(self, showing_only=True):
        return walk(self.app, showing_only)

    def focused(self):
        """The control with the keyboard: the deepest focused node, as a page that hands its focus
        on to a control reports itself focused too."""
        found = None
        for node, path in self.nodes():
            state = state_of(node)
            if state is not None and state.contains(pyatspi.STATE_FOCUSED) and node.getRoleName() != "table cell":
                found = node, path
        return found

    def dialog_named(self, title):
        for node, path in self.nodes():
            if node.getRole() == pyatspi.ROLE_DIALOG and node.name == title:
                return node, path
        return None

    def press(self, key):
        pyatspi.Registry.generateKeyboardEvent(key, None, pyatspi.KEY_PRESSRELEASE)

    def closed(self):
        if self.process.poll() is None:
            return False
        return True

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


def controls(page):
    """Every control a user reaches with Tab: focusable, shown and enabled; cells are reached with
    the arrows inside their table."""
    found = []
    for node, path in page.nodes():
        state = state_of(node)
        if (state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SENSITIVE)
                and node.getRoleName() not in ("table cell", "column header", "row header")):
            found.append((node, path))
    return found


def check_names(page, title):
    problems = []
    for node, path in controls(page):
        if not (node.name or "").strip():
            problems.append("unnamed: " + describe(node, path))
    if title is not None and not page.dialog_named(title):
        problems.append("no page named %r" % title)
    return problems


def check_secrets(page):
    problems = []
    for node, path in page.nodes(showing_only=False):
        for said in texts_of(node):
            for what, secret in SECRETS.items():
                if secret in said:
                    problems.append("%s in %s" % (what, describe(node, path)))
    return problems


def stop_of(node, path):
    """The Tab stop a control belongs to: radio buttons side by side are one, walked with arrows."""
    if node.getRole() == pyatspi.ROLE_RADIO_BUTTON:
        return ("choices", path[:-1])
    return path


def stops_holding(stops, node, path):
    """The stops a focused node stands for: its own, or that of the control it is part of (a text
    area reports the keyboard on its viewport)."""
    held = {stop_of(node, path)}
    for n in range(len(path)):
        if path[:n] in stops:
            held.add(path[:n])
    return held


def check_tab_walk(page):
    """Tab from the first control round the page: every stop reached, none kept."""
    stops = {stop_of(node, path): (node, path) for node, path in controls(page)}
    start = page.focused()
    visited = [start[1]]
    reached = stops_holding(stops, *start)
    problems = []
    if len(stops) == 1:
        # Nowhere else to go: Tab keeps the keyboard where it is.
        page.press(TAB)
        page.press(TAB)
        if page.focused() is None or page.focused()[1] != start[1]:
            problems.append("Tab left the page's only stop")
        return problems
    for _ in range(2 * len(stops) + 4):
        before = visited[-1]
        page.press(TAB)
        try:
            now = wait_until(lambda: (lambda f: f if f and f[1] != before else None)(page.focused()),
                             "Tab to leave " + describe(*start if before == start[1] else page.focused()))
        except Failure as failure:
            problems.append(str(failure))
            break
        visited.append(now[1])
        reached |= stops_holding(stops, *now)
        if now[1] == start[1]:
            break
    else:
        problems.append("Tab never came back round to " + describe(*start))
    for stop, (node, path) in stops.items():
        if stop not in reached:
            problems.append("Tab never reaches " + describe(node, path))
    return problems


def run_steps(page, steps):
    for step in steps:
        kind = step[0]
        if kind == "key":
            page.press(step[1])
        elif kind == "tab to":
            for _ in range(40):
                focus = page.focused()
                if focus and focus[0].name == step[1]:
                    break
                before = focus[1] if focus else None
                page.press(TAB)
                wait_until(lambda: (lambda f: f and f[1] != before)(page.focused()), "Tab to move on")
            else:
                raise Failure("Tab never reaches %r" % step[1])
        elif kind == "appears":
            wait_until(lambda: page.dialog_named(step[1]), "page %r to appear" % step[1])
            # The keyboard goes with it.
            wait_until(lambda: (lambda f: f and f[1][:len(page.dialog_named(step[1])[1])] == page.dialog_named(step[1])[1])(page.focused()),
                       "the keyboard in %r" % step[1])
        elif kind == "gone":
            wait_until(lambda: not page.dialog_named(step[1]), "page %r to go" % step[1])
            wait_until(page.focused, "the keyboard back on the page beneath")
        elif kind == "closed":
            wait_until(page.closed, "the page to close")
            if page.process.returncode != 0:
                raise Failure("ended with status %d" % page.process.returncode)
        else:
            raise Failure("unknown step %r" % (step,))


def judge(page_name, check, problems, results):
    expected = EXPECTED_FAILURES.get((page_name, check))
    label = "%s: %s" % (page_name, check)
    if problems and expected:
        print("XFAIL  : %s (%s)" % (label, expected))
        for p in problems:
            print("           " + p)
    elif problems:
        print("FAIL!  : " + label)
        for p in problems:
            print("           " + p)
        results.append(label)
    elif expected:
        print("XPASS  : %s: passes now; remove its entry in EXPECTED_FAILURES" % label)
        results.append(label)
    else:
        print("PASS   : " + label)


def main():
    host = sys.argv[1]
    names = sys.argv[2:] or list(PAGES)
    # Starts the accessibility bus before any program looks for it.
    pyatspi.Registry.getDesktop(0)
    failed = []
    for name in names:
        title, steps = PAGES[name]
        page = None
        try:
            page = Page(host, name)
            judge(name, "names", check_names(page, title), failed)
            judge(name, "secrets", check_secrets(page), failed)
            judge(name, "Tab walk", check_tab_walk(page), failed)
            page.end()
            # Return and Escape from the page as it first comes up.
            page = Page(host, name)
            try:
                run_steps(page, steps)
                judge(name, "Return and Escape", [], failed)
            except Failure as failure:
                judge(name, "Return and Escape", [str(failure)], failed)
        except Failure as failure:
            judge(name, "start", [str(failure)], failed)
        finally:
            if page is not None:
                page.end()
    print("Totals: %d pages, %d failed checks" % (len(names), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
