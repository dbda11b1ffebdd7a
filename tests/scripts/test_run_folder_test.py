#!/usr/bin/env python3
"""Tests of scripts/test-run-folder: how it removes a run's folder.

Each test makes run folders of its own in a scratch folder below TMPDIR
(the run's temporary folder, as CTest gives it) and runs the script on
them, as a program or, where a test must step in midway, loaded as a
module. As root, the tests also take the parts an ordinary user or the
user nobody plays in a real run.
"""
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile
import traceback
import unittest
from unittest import mock

SOURCE = os.environ.get("QMD_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "scripts", "test-run-folder")
ROOT = os.geteuid() == 0
try:
    NOBODY = pwd.getpwnam("nobody")
except KeyError:
    NOBODY = None
# The user nobody reaches neither root's home nor a checkout below a private
# folder: it runs the system's Python and a copy of the script.
SYSTEM_PYTHON = shutil.which("python3", path="/usr/local/bin:/usr/bin:/bin") or sys.executable
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def load_script():
    loader = importlib.machinery.SourceFileLoader("test_run_folder", SCRIPT)
    described = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(described)
    loader.exec_module(module)
    return module


def run(command, folder, record, script=SCRIPT, python=sys.executable, user=()):
    """Runs the script's command as a child of a shell that has ended by the
    time it looks (the marker of "make" then names a ctest that is gone, as
    a killed run's does). Its exit status, and what it printed."""
    result = subprocess.run(
        list(user) + ["/bin/sh", "-c", '"$@" & wait $!', "sh", python, script, command, folder, record],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return result.returncode, result.stdout.decode("utf-8", "backslashreplace")


def scrub(path):
    """Removes path whatever a test, or the script under test, left there."""
    if not os.path.lexists(path):
        return
    if ROOT and shutil.which("chattr"):
        subprocess.run(["chattr", "-R", "-f", "-i", "-a", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for top, folders, _ in os.walk(path):
        for name in folders:
            below = os.path.join(top, name)
            if not os.path.islink(below):
                os.chmod(below, 0o700)
    shutil.rmtree(path)


class Scratch(unittest.TestCase):
    """A scratch folder below TMPDIR, and run folders in it."""

    def setUp(self):
        self.scratch = os.fsencode(tempfile.mkdtemp(prefix="run-folder-test."))
        self.addCleanup(scrub, self.scratch)

    def path(self, *names):
        return os.path.join(self.scratch, *(os.fsencode(name) for name in names))

    def make_run(self, name="run", **how):
        """A run's folder made by "make", as a run stopped midway leaves it;
        the folder and its record."""
        folder, record = self.path(name), self.path(name + ".record")
        status, output = run("make", folder, record, **how)
        self.assertEqual(status, 0, output)
        return folder, record

    @staticmethod
    def fill(folder, files, mode=None, content=b"of the run\n"):
        os.makedirs(folder, exist_ok=True)
        for name in files:
            with open(os.path.join(folder, os.fsencode(name)), "wb") as file:
                file.write(content)
        if mode is not None:
            os.chmod(folder, mode)

    def assertUntouched(self, folder, names, mode, content):
        self.assertEqual(stat.S_IMODE(os.lstat(folder).st_mode), mode, "the mode of %s changed" % folder)
        for name in names:
            path = os.path.join(folder, os.fsencode(name))
            self.assertTrue(os.path.lexists(path), "%s was removed" % path)
            with open(path, "rb") as file:
                self.assertEqual(file.read(), content)


class SwapDuringRemovalTest(Scratch):
    """A test's process may rename a folder of its own while the run's folder
    is removed, and put a link in its place: as root, in a folder of
    nobody's. The removal must reach nothing outside the run through it,
    and still remove the whole run's folder."""

    NAMES = ("a", "b", "c")

    def prepare(self, name):
        """A stopped run's folder holding a test's folder "shared" (of
        nobody's when the tests run as root), and a folder outside the run,
        closed to others, that holds the same names."""
        self.folder, _ = self.make_run(name)
        self.temporary = os.path.join(self.folder, b"tmp")
        self.victim = os.path.join(self.temporary, b"shared")
        self.fill(self.victim, self.NAMES)
        if ROOT and NOBODY is not None:
            for below in (b"",) + tuple(os.fsencode(name) for name in self.NAMES):
                os.chown(os.path.join(self.victim, below), NOBODY.pw_uid, NOBODY.pw_gid)
        self.outside = self.path(name + " outside")
        self.fill(self.outside, self.NAMES, 0o700, b"not the run's\n")
        self.ids = {}
        for key, path in (("victim", self.victim), ("temporary", self.temporary)):
            status = os.lstat(path)
            self.ids[key] = (status.st_dev, status.st_ino)

    def swap(self):
        os.rename(self.victim, os.path.join(self.temporary, b"shared-moved"))
        os.symlink(self.outside, self.victim)

    def take_away(self, watched, trigger):
        """The script's take_away of the run's folder, with the test's folder
        swapped for a link to the outside folder right after the first call
        of the functions named in watched for which trigger(parent, name)
        holds: parent the (device, inode) of the folder the call's path or
        dir_fd lies in, name its last name. What it printed."""
        real = {name: getattr(os, name) for name in ("lstat", "fstat") + watched}
        swapped = []

        def target(path, dir_fd):
            if isinstance(path, int):
                return None
            path = os.fsencode(path)
            if dir_fd is not None and b"/" not in path:
                parent = real["fstat"](dir_fd)
            else:
                try:
                    parent = real["lstat"](os.path.dirname(path) or b".")
                except OSError:
                    return None
            return (parent.st_dev, parent.st_ino), os.path.basename(path)

        def watching(name):
            def call(*args, **keywords):
                result = real[name](*args, **keywords)
                if not swapped and args:
                    found = target(args[0], keywords.get("dir_fd"))
                    if found is not None and trigger(*found):
                        swapped.append(name)
                        self.swap()
                return result
            return call

        script = load_script()
        output = io.StringIO()
        with contextlib.ExitStack() as patches:
            for name in watched:
                patches.enter_context(mock.patch.object(os, name, watching(name)))
            with contextlib.redirect_stdout(output):
                script.take_away(self.folder)
        self.assertTrue(swapped, "the removal never came to the folder; it printed:\n" + output.getvalue())
        return output.getvalue()

    def test_a_folder_swapped_for_a_link_leads_the_removal_nowhere_outside_the_run(self):
        cases = (
            # The worst moment for a removal by path: the folder's names
            # listed, one of them removed, the others still to go.
            ("after its first entry is removed", ("unlink", "remove", "rmdir"),
             lambda parent, name: parent == self.ids["victim"]),
            # The worst moment for a change of mode by path: the folder
            # looked at, its mode still to be given.
            ("right after its name is first looked at", ("lstat", "stat", "open", "chmod", "listdir", "scandir"),
             lambda parent, name: parent == self.ids["temporary"] and name == b"shared"),
        )
        for number, (moment, watched, trigger) in enumerate(cases):
            with self.subTest(moment):
                self.prepare("run%d" % number)
                output = self.take_away(watched, trigger)
                self.assertUntouched(self.outside, self.NAMES, 0o700, b"not the run's\n")
                # The link and the renamed folder went too, and with them
                # the run's folder.
                self.assertFalse(os.path.lexists(self.folder), output)
                self.assertNotIn("Not removed", output)


class LeftoversTest(Scratch):
    """What a run left is named, byte for byte, and removed with the run's
    folder: folders a test closed, names that are not UTF-8, a link, which
    is removed and not followed. As the user who ran the tests, and, when
    that is root, as an ordinary user too, who can open a folder of mode 0
    only once its mode is changed."""

    def leave(self, folder, outside):
        temporary = os.path.join(folder, b"tmp")
        self.fill(os.path.join(temporary, b"deep", b"a", b"b"), ["file"])
        self.fill(os.path.join(temporary, b"closed", b"inner"), ["file"], 0)
        os.chmod(os.path.join(temporary, b"closed"), 0)
        self.fill(os.path.join(temporary, b"read-only"), ["file"], 0o555)
        self.fill(temporary, [b"not-utf-8-\xff\xfe", "with space"])
        os.symlink(outside, os.path.join(temporary, b"link"))
        os.mkfifo(os.path.join(temporary, b"fifo"))
        self.fill(os.path.join(folder, b"runtime"), ["socket-left"])

    EXPECTED = [
        "  tmp/closed (folder, 2 below it: inner, inner/file)",
        "  tmp/deep (folder, 3 below it: a, a/b, a/b/file)",
        "  tmp/fifo (special file)",
        "  tmp/link (link)",
        "  tmp/not-utf-8-\\xff\\xfe (file)",
        "  tmp/read-only (folder, 1 below it: file)",
        "  tmp/with space (file)",
        "  runtime/socket-left (file)",
    ]

    def users(self):
        yield "the user who runs the tests", {}, None
        if ROOT and NOBODY is not None and shutil.which("setpriv"):
            os.chmod(self.scratch, 0o755)
            # A copy of the script and a folder of nobody's, which nobody
            # reaches.
            own = self.path("nobody")
            os.mkdir(own, 0o755)
            os.chown(own, NOBODY.pw_uid, NOBODY.pw_gid)
            script = os.path.join(own, b"test-run-folder")
            shutil.copy(SCRIPT, script)
            os.chmod(script, 0o755)
            yield "nobody", {"script": script, "python": SYSTEM_PYTHON, "user": AS_NOBODY}, NOBODY

    def test_check_names_what_was_left_and_removes_it(self):
        for user, how, account in self.users():
            with self.subTest(user):
                outside = self.path(user + " outside")
                self.fill(outside, ["kept"], 0o700, b"not the run's\n")
                base = self.path(user + " runs")
                os.mkdir(base, 0o755)
                if account is not None:
                    os.chown(base, account.pw_uid, account.pw_gid)
                folder, record = os.path.join(base, b"run"), os.path.join(base, b"record")
                status, output = run("make", folder, record, **how)
                self.assertEqual(status, 0, output)
                if account is None:
                    self.leave(folder, outside)
                else:
                    # What a test that ran as that user left.
                    pid = os.fork()
                    if pid == 0:
                        code = 1
                        try:
                            os.setgid(account.pw_gid)
                            os.setuid(account.pw_uid)
                            self.leave(folder, outside)
                            code = 0
                        except BaseException:
                            traceback.print_exc()
                        finally:
                            os._exit(code)
                    self.assertEqual(os.waitpid(pid, 0)[1], 0)
                status, output = run("check", folder, record, **how)
                self.assertEqual(status, 1, output)
                self.assertEqual(output.splitlines(), ["The tests left 8 entries in %s:" % os.fsdecode(folder)] + self.EXPECTED)
                self.assertFalse(os.path.lexists(folder), output)
                self.assertFalse(os.path.lexists(record), output)
                self.assertUntouched(outside, ["kept"], 0o700, b"not the run's\n")

    def test_a_mount_point_is_named_and_left_in_place(self):
        if not ROOT or not shutil.which("unshare"):
            self.skipTest("needs root and unshare to bind-mount a folder in a mount namespace")
        folder, record = self.make_run()
        # A folder of the same file system: only its mount tells it apart.
        outside = self.path("outside")
        self.fill(outside, ["kept"], 0o700, b"not the run's\n")
        point = os.path.join(folder, b"tmp", b"mounted")
        os.mkdir(point)
        # In a mount namespace of its own, so the mount ends with the check
        # even when this test is stopped midway.
        checked = subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
             'mount --bind "$1" "$2" || exit 99; echo mounted; shift 2; exec "$@"', "sh", outside, point,
             sys.executable, SCRIPT, "check", folder, record],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = checked.stdout.decode("utf-8", "backslashreplace")
        if not output.startswith("mounted\n"):
            self.skipTest("cannot bind-mount here: " + output.strip())
        self.assertEqual(checked.returncode, 1, output)
        self.assertIn("  tmp/mounted (a mount point)\n", output)
        self.assertIn("Not removed, so %s stays:\n  tmp/mounted (a mount point, left in place)\n" % os.fsdecode(folder), output)
        self.assertUntouched(outside, ["kept"], 0o700, b"not the run's\n")
        self.assertTrue(os.path.lexists(os.path.join(folder, b".quillmandrel-test-run")), output)
        # Once it is no longer mounted, the next run's "make" removes the
        # folder.
        status, output = run("make", folder, record)
        self.assertEqual(status, 0, output)
        self.assertEqual(os.listdir(os.path.join(folder, b"tmp")), [])


class LockedLeftoverTest(Scratch):
    """A test that runs as root locks folders and files of its own
    (chattr +i, +a) for a while; a run stopped meanwhile leaves them
    locked, and the next run removes them all the same."""

    def setUp(self):
        super().setUp()
        if not ROOT:
            self.skipTest("needs root: only root may set the immutable and append-only flags")
        probe = self.path("probe")
        os.mkdir(probe)
        if not shutil.which("chattr") or subprocess.run(["chattr", "+i", probe], stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("the file system of TMPDIR has no immutable flag (chattr +i)")
        subprocess.run(["chattr", "-i", probe], check=True)

    def lock(self, folder):
        temporary = os.path.join(folder, b"tmp")
        locked = os.path.join(temporary, b"locked")
        self.fill(os.path.join(locked, b"inner"), ["file"])
        self.fill(locked, ["one", "two", "pinned"])
        self.fill(temporary, ["log"])
        for flag, path in (("+i", os.path.join(locked, b"pinned")), ("+i", os.path.join(locked, b"inner")),
                           ("+i", locked), ("+a", os.path.join(temporary, b"log"))):
            subprocess.run(["chattr", flag, path], check=True)

    def test_the_next_run_removes_what_a_stopped_run_left_locked(self):
        for command in ("make", "check"):
            with self.subTest(command):
                folder, record = self.make_run(command)
                self.lock(folder)
                status, output = run(command, folder, record)
                self.assertNotIn("cannot", output)
                self.assertNotIn("Not removed", output)
                if command == "make":
                    self.assertEqual(status, 0, output)
                    self.assertIn("An earlier run that was stopped left its folder", output)
                    # The new run's folder, empty.
                    self.assertEqual(sorted(os.listdir(folder)), [b".quillmandrel-test-run", b"runtime", b"tmp"])
                    self.assertEqual(os.listdir(os.path.join(folder, b"tmp")), [])
                else:
                    # What the tests left is named, as always, and goes.
                    self.assertEqual(status, 1, output)
                    self.assertIn("  tmp/locked (folder, 5 below it: inner, inner/file, one, pinned, ...)\n  tmp/log (file)\n", output)
                    self.assertFalse(os.path.lexists(folder), output)
                    self.assertFalse(os.path.lexists(record), output)


class TestServerLeftRunningTest(Scratch):
    """A test server of the run whose processes scripts/test-server
    stop-processes could not end keeps the run's folder in place, with the
    record by which the next run finds it; one that ended lets it go."""

    STATE = "qmd-test-server.Xy12"

    def setUp(self):
        super().setUp()
        # The script beside a test-server that stands in for the real one.
        self.bin = self.path("bin")
        os.mkdir(self.bin)
        self.script = os.path.join(self.bin, b"test-run-folder")
        shutil.copy(SCRIPT, self.script)
        self.calls = self.path("calls")

    def stand_in(self, status, said):
        server = os.path.join(self.bin, b"test-server")
        with open(server, "w") as file:
            file.write('#!/bin/sh\necho "$*" >>"%s"\necho "%s"\nexit %d\n' % (os.fsdecode(self.calls), said, status))
        os.chmod(server, 0o755)

    def test_the_folder_stays_while_a_server_runs(self):
        cases = (
            # command, stop-processes' exit status, what it prints
            ("make", 1, "nginx (process 4242): still running after SIGKILL"),
            ("check", 1, "proxy (process 4243): not a process the server started"),
            ("make", 0, "nginx (process 4242): SIGTERM"),
            ("check", 0, "nginx (process 4242): SIGTERM"),
        )
        for number, (command, exit_status, said) in enumerate(cases):
            with self.subTest(command=command, stop_processes=exit_status):
                self.stand_in(exit_status, said)
                folder, record = self.make_run("run%d" % number, script=self.script)
                state = os.path.join(folder, b"tmp", os.fsencode(self.STATE))
                self.fill(state, [".quillmandrel-test-server", "nginx.pid"])
                if os.path.exists(self.calls):
                    os.unlink(self.calls)
                status, output = run(command, folder, record, script=self.script)
                with open(self.calls) as file:
                    self.assertEqual(file.read(), "stop-processes %s\n" % os.fsdecode(state))
                self.assertIn("tmp/%s (" % self.STATE, output)
                self.assertIn(said, output)
                if exit_status != 0:
                    self.assertNotEqual(status, 0, output)
                    self.assertIn("A test server of the run did not end, so %s stays" % os.fsdecode(folder), output)
                    self.assertTrue(os.path.isfile(os.path.join(state, b".quillmandrel-test-server")), output)
                    with open(record, "rb") as file:
                        self.assertEqual(file.read(), folder + b"\n")
                    # Once the server has ended, the next run goes on.
                    self.stand_in(0, "")
                    status, output = run("make", folder, record, script=self.script)
                    self.assertEqual(status, 0, output)
                    self.assertEqual(os.listdir(os.path.join(folder, b"tmp")), [], output)
                elif command == "make":
                    self.assertEqual(status, 0, output)
                    self.assertEqual(os.listdir(os.path.join(folder, b"tmp")), [], output)
                else:
                    # A server left running is named, so the check fails, and
                    # the folder goes.
                    self.assertEqual(status, 1, output)
                    self.assertFalse(os.path.lexists(folder), output)


if __name__ == "__main__":
    unittest.main()
