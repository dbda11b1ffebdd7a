#!/usr/bin/env python3
"""Tests of scripts/test-server: what its start records of the processes it
starts, and that its stops never say they have succeeded while one of them
may still run.

Most cases start the server with a stand-in for nginx first on PATH, which
writes its pid file only half a second after its start, as nginx may on a
busy machine; one starts the real nginx and speaks HTTPS to it. Each case
works in a scratch folder of its own in TMPDIR, which the server's state
goes to, and ends every process it started (known by an environment
variable of its own, or by the marker's records) and removes the folder,
whether it passes or not.
"""
import os
import pwd
import secrets
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = os.environ.get("QMD_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "scripts", "test-server")
MARKER = ".quillmandrel-test-server"
MARKER_TEXT = "The state folder of a test server of the Quillmandrel Installer's tests."
TOKEN = "QMD_TEST_SERVER_TEST"  # the environment variable that marks a case's processes
WAIT = 60  # seconds a process is given to appear or to end
CAP_KILL = 5
STOPS = ("stop", "stop-processes")

# The stand-in for nginx. Under "daemon on" it forks, the parent returns and
# the child goes on in a session of its own with /dev/null as its input and
# output; under "daemon off" it stays in the foreground. Either way it writes
# the pid file named by the configuration half a second late and runs until
# SIGTERM, SIGINT or SIGQUIT, which it handles whatever it inherited, as
# nginx does; the pid file goes when it ends. STAND_IN in its environment:
#   late        as above
#   silent      never writes its pid file
#   taken       ends at once with status 1 and no pid file, as nginx does
#               when a port it is to listen on is taken
#   taken-once  "taken" at its first start in the folder, "late" later
# Each process that goes on writes "PID START" to "started" beside it.
STAND_IN = r'''#!/usr/bin/env python3
import os, re, signal, sys, time

here = os.path.dirname(os.path.abspath(__file__))
arguments = sys.argv[1:]
configuration = open(arguments[arguments.index("-c") + 1]).read()
daemon = re.search(r"^\s*daemon\s+(on|off)\s*;", configuration, re.M)
daemon = daemon is None or daemon.group(1) == "on"
pid_file = re.search(r'^\s*pid\s+"([^"]+)"\s*;', configuration, re.M).group(1)
mode = os.environ.get("STAND_IN", "late")

def end(*_):
    try:
        os.unlink(pid_file)
    except OSError:
        pass
    os._exit(0)

for handled in (signal.SIGTERM, signal.SIGINT, signal.SIGQUIT):
    signal.signal(handled, end)

if mode == "taken-once":
    tries = os.path.join(here, "tries")
    mode = "late" if os.path.exists(tries) else "taken"
    open(tries, "a").close()
if mode == "taken":
    print("stand-in nginx: [emerg] bind() failed (98: Address already in use)", file=sys.stderr)
    sys.exit(1)
if daemon:
    if os.fork():
        os._exit(0)
    os.setsid()
    null = os.open(os.devnull, os.O_RDWR)
    os.dup2(null, 0)
    os.dup2(null, 1)
with open("/proc/self/stat") as status:
    start = status.read().rsplit(")", 1)[1].split()[19]
with open(os.path.join(here, "started"), "a") as started:
    started.write("%d %s\n" % (os.getpid(), start))
if mode != "silent":
    time.sleep(0.5)
    with open(pid_file, "w") as written:
        written.write("%d\n" % os.getpid())
while True:
    signal.pause()
'''


def status_fields(pid):
    try:
        with open("/proc/%d/stat" % pid, "rb") as file:
            fields = file.read().rsplit(b")", 1)[1].split()
    except (OSError, IndexError, ValueError):
        return None
    return fields if len(fields) >= 20 else None


def start_time(pid):
    """The start time of process pid while it runs, as the marker records
    it; None once it has ended or only its exit status is left."""
    fields = status_fields(pid)
    return None if fields is None or fields[0] == b"Z" else fields[19].decode()


def children(pid):
    found = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            fields = status_fields(int(name))
            if fields is not None and int(fields[1]) == pid:
                found.append(int(name))
    return found


def running(processes):
    """Those of processes, (pid, start) pairs, that still run."""
    return [(pid, start) for pid, start in processes if start_time(pid) == start]


def end_processes(processes):
    """Ends each (pid, start) that still is that process: asked, then killed."""
    for sent in (signal.SIGTERM, signal.SIGKILL):
        left = running(processes)
        for pid, _ in left:
            try:
                os.kill(pid, sent)
            except OSError:
                pass
        deadline = time.monotonic() + 5
        while left and time.monotonic() < deadline:
            time.sleep(0.05)
            left = running(left)
        if not left:
            return


def wait_for(condition, what):
    deadline = time.monotonic() + WAIT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("no sign after %d seconds of %s" % (WAIT, what))
        time.sleep(0.05)


def records(state):
    """The marker's lines below its text, each split into its fields."""
    with open(os.path.join(state, MARKER)) as marker:
        return [line.split() for line in marker.read().splitlines()[1:]]


class ServerCase(unittest.TestCase):
    """A scratch folder that is the server's TMPDIR, the handle in it, and an
    environment whose processes are known as this case's; made afresh for
    each case of a table by fresh()."""

    def setUp(self):
        self.fresh()

    def fresh(self):
        self.scratch = tempfile.mkdtemp(prefix="test-server-test.")
        self.addCleanup(shutil.rmtree, self.scratch)
        self.handle = os.path.join(self.scratch, "handle")
        self.script = SCRIPT
        self.token = secrets.token_hex(8)
        self.env = dict(os.environ, TMPDIR=self.scratch, **{TOKEN: self.token})
        self.addCleanup(self.end_leftovers, self.scratch, self.token)

    def server(self, *arguments, prefix=(), env=None):
        try:
            return subprocess.run([*prefix, self.script, *arguments], env=env or self.env, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True, timeout=180)
        except subprocess.TimeoutExpired:
            self.fail("test-server %s did not end: a process it started may hold its output" % arguments[0])

    def state(self):
        with open(self.handle) as handle:
            return handle.read().strip()

    def states(self, scratch=None):
        """The state folders in the scratch folder, each with its marker."""
        found = []
        for folder, _, names in os.walk(scratch or self.scratch):
            if MARKER in names:
                found.append(folder)
        return found

    def marked(self, token=None):
        """The processes running with this case's environment variable."""
        found = []
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % name, "rb") as file:
                    variables = file.read().split(b"\0")
            except OSError:
                continue
            if ("%s=%s" % (TOKEN, token or self.token)).encode() in variables:
                start = start_time(int(name))
                if start is not None:
                    found.append((int(name), start))
        return found

    def recorded(self, scratch):
        """The processes the markers in the scratch folder record, with the
        children of each that runs (nginx's workers)."""
        found = []
        for state in self.states(scratch):
            for fields in records(state):
                if len(fields) == 3 and fields[1].isdigit() and start_time(int(fields[1])) == fields[2]:
                    pid = int(fields[1])
                    found.append((pid, fields[2]))
                    found += [(child, start_time(child)) for child in children(pid)]
        return found

    def end_leftovers(self, scratch, token):
        end_processes(self.recorded(scratch) + self.marked(token))


class StandInTest(ServerCase):
    """The start and stop with the stand-in for nginx first on PATH."""

    def fresh(self):
        super().fresh()
        self.bin = os.path.join(self.scratch, "bin")
        os.mkdir(self.bin)
        stand_in = os.path.join(self.bin, "nginx")
        with open(stand_in, "w") as file:
            file.write(STAND_IN)
        os.chmod(stand_in, 0o755)
        self.env["PATH"] = self.bin + os.pathsep + self.env.get("PATH", "")

    def started(self):
        """The stand-in's processes that went on, as (pid, start)."""
        try:
            with open(os.path.join(self.bin, "started")) as file:
                return [(int(pid), start) for pid, start in (line.split() for line in file)]
        except FileNotFoundError:
            return []

    def assertNothingRuns(self):
        self.assertEqual(running(self.started()), [], "stand-in processes still run")
        self.assertEqual(self.marked(), [], "processes of the start still run")

    def test_start_records_nginx_whose_pid_file_comes_late_and_stop_ends_it(self):
        # taken-once: the first nginx ends with a port taken, which leaves a
        # record of a process that has ended; the start tries again.
        for mode, starts in (("late", 1), ("taken-once", 2)):
            with self.subTest(mode=mode):
                self.fresh()
                self.env["STAND_IN"] = mode
                started = self.server("start", self.handle)
                self.assertEqual(started.returncode, 0, started.stderr)
                state = self.state()
                nginx = [fields for fields in records(state) if fields[0] == "nginx"]
                self.assertEqual(len(nginx), starts, nginx)
                # The last record names the stand-in that runs and wrote the
                # pid file; those before it name processes that have ended.
                self.assertEqual(len(nginx[-1]), 3, "the record of nginx: %r" % nginx[-1])
                pid, start = int(nginx[-1][1]), nginx[-1][2]
                self.assertIn((pid, start), running(self.started()))
                with open(os.path.join(state, "nginx.pid")) as pid_file:
                    self.assertEqual(pid_file.read().strip(), str(pid))
                for fields in nginx[:-1]:
                    self.assertEqual(len(fields), 3, fields)
                    self.assertNotEqual(start_time(int(fields[1])), fields[2])
                self.assertTrue(os.path.exists(os.path.join(state, "proxy-ready")))

                stopped = self.server("stop", self.handle)
                self.assertEqual(stopped.returncode, 0, stopped.stderr)
                self.assertNothingRuns()
                self.assertFalse(os.path.lexists(state))
                self.assertFalse(os.path.lexists(self.handle))

    def test_start_that_fails_leaves_nothing_running(self):
        # silent: nginx that never listens, which the start gives up on after
        # its wait; taken: nginx that ends at every start, each port taken.
        for mode, said in (("silent", "does not listen"), ("taken", "does not start")):
            with self.subTest(mode=mode):
                self.fresh()
                self.env["STAND_IN"] = mode
                started = self.server("start", self.handle)
                self.assertNotEqual(started.returncode, 0)
                self.assertIn(said, started.stderr)
                self.assertNothingRuns()
                self.assertEqual(self.states(), [])
                self.assertFalse(os.path.lexists(self.handle))

    def test_signal_while_nginx_is_not_yet_listening_abandons_the_start(self):
        self.env["STAND_IN"] = "silent"
        start = subprocess.Popen([SCRIPT, "start", self.handle], env=self.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for(lambda: self.started(), "the stand-in's start")
            # Sent again should it come in the moment between a process's
            # start and its record, which ignores it.
            deadline = time.monotonic() + WAIT
            while start.poll() is None and time.monotonic() < deadline:
                start.send_signal(signal.SIGTERM)
                try:
                    start.wait(10)
                except subprocess.TimeoutExpired:
                    pass
        finally:
            if start.poll() is None:
                start.kill()
            start.wait()
        self.assertNotEqual(start.returncode, 0)
        self.assertNothingRuns()
        self.assertEqual(self.states(), [])
        self.assertFalse(os.path.lexists(self.handle))


class StopTest(ServerCase):
    """The stops against a state folder whose marker this test writes."""

    def fresh(self):
        super().fresh()
        self.folder = os.path.join(self.scratch, "qmd-test-server.state")

    def recorded(self, scratch):
        # Its markers record processes of others' too; its own children end
        # with it.
        return []

    def write_marker(self, lines):
        """The state folder, its marker with lines below its text, and the
        handle that names it."""
        os.makedirs(self.folder, exist_ok=True)
        with open(os.path.join(self.folder, MARKER), "w") as marker:
            marker.write("".join(line + "\n" for line in [MARKER_TEXT] + lines))
        with open(self.handle, "w") as handle:
            handle.write(self.folder + "\n")

    def child(self, ignore_term=False):
        """A process of this test's that runs until it is ended; with
        ignore_term, one that only SIGKILL ends."""
        code = "import os, signal, time\n"
        if ignore_term:
            code += "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
        code += "os.close(1)\ntime.sleep(600)\n"
        process = subprocess.Popen([sys.executable, "-c", code], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE)
        # Its output closes once it is ready.
        process.stdout.read()
        process.stdout.close()
        self.addCleanup(process.wait)
        self.addCleanup(end_processes, [(process.pid, start_time(process.pid))])
        return process

    def ended(self):
        """A process of this test's that has ended, as (pid, start)."""
        process = subprocess.Popen([sys.executable, "-c", "pass"], env=self.env, stdin=subprocess.DEVNULL)
        # Not yet waited for: its start time is there even once it has ended.
        with open("/proc/%d/stat" % process.pid) as status:
            start = status.read().rsplit(")", 1)[1].split()[19]
        process.wait()
        return process.pid, start

    def stop(self, command, prefix=()):
        """Runs stop (with the handle) or stop-processes (with the folder)."""
        return self.server(command, self.handle if command == "stop" else self.folder, prefix=prefix)

    def test_stop_that_cannot_tell_a_record_has_ended_fails_and_keeps_the_folder(self):
        live = self.child()
        with open("/proc/sys/kernel/pid_max") as file:
            free = int(file.read())  # no process has that number
        cases = (
            # What the start left when nginx wrote its pid file late.
            (["nginx  "], '"nginx  "'),
            (["nginx 0 "], '"nginx 0 "'),
            # Not knowable: that process, or a later one of the same number.
            (["nginx %d" % live.pid], "process %d" % live.pid),
            (["nginx %d x" % free], '"nginx %d x"' % free),
            (["httpd %d 1" % free], '"httpd %d 1"' % free),
            (["proxy %d 1 2" % free], '"proxy %d 1 2"' % free),
        )
        for lines, named in cases:
            for command in STOPS:
                with self.subTest(lines=lines, command=command):
                    self.fresh()
                    self.write_marker(lines)
                    result = self.stop(command)
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn(named, result.stderr)
                    self.assertTrue(os.path.exists(os.path.join(self.folder, MARKER)))
                    self.assertTrue(os.path.exists(self.handle))
                    self.assertIsNotNone(start_time(live.pid), "a process that may not be the server's was ended")

    def test_stop_of_a_process_that_does_not_end_fails_and_keeps_the_folder(self):
        for command in STOPS:
            with self.subTest(command=command):
                self.fresh()
                self.write_marker([])
                pid, start, prefix = self.process_not_ours()
                self.write_marker(["nginx %d %s" % (pid, start)])
                result = self.stop(command, prefix)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("nginx (process %d) still runs" % pid, result.stderr)
                self.assertTrue(os.path.exists(os.path.join(self.folder, MARKER)))
                self.assertTrue(os.path.exists(self.handle))
                self.assertEqual(start_time(pid), start)

    def process_not_ours(self):
        """A process that the stop may not signal: (pid, start, the command
        that the stop runs under). As root, a process of this test's, and the
        stop runs as nobody; else another user's process."""
        if os.geteuid() == 0:
            if shutil.which("setpriv") is None:
                self.skipTest("setpriv is not installed")
            nobody = pwd.getpwnam("nobody")
            process = self.child()
            for path in (self.folder, os.path.join(self.folder, MARKER), self.handle):
                os.chown(path, nobody.pw_uid, nobody.pw_gid)
            os.chmod(self.scratch, 0o755)
            # The checkout may lie below a folder that the user nobody cannot enter.
            self.script = os.path.join(self.scratch, "test-server")
            shutil.copy(SCRIPT, self.script)
            os.chmod(self.script, 0o755)
            prefix = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"]
            reached = subprocess.run(prefix + ["sh", "-c", 'test -r "$0" && test -r "$1" && test -r "$2"',
                                               os.path.join(self.folder, MARKER), self.handle,
                                               "/proc/%d/stat" % process.pid])
            if reached.returncode != 0:
                self.skipTest("nobody cannot reach %s, or cannot see a process of root's" % self.scratch)
            return process.pid, start_time(process.pid), prefix
        with open("/proc/self/status") as file:
            capabilities = [line for line in file if line.startswith("CapEff:")]
        if capabilities and int(capabilities[0].split()[1], 16) & (1 << CAP_KILL):
            self.skipTest("this user may signal every process")
        ours = {os.getuid(), os.geteuid()}
        for name in sorted(os.listdir("/proc"), key=lambda name: (len(name), name)):
            if not name.isdigit():
                continue
            try:
                with open("/proc/%s/status" % name) as file:
                    uids = [line.split()[1:] for line in file if line.startswith("Uid:")][0]
            except (OSError, IndexError):
                continue
            start = start_time(int(name))
            # The real and the saved user, those a signal is allowed by.
            if start is not None and int(uids[0]) not in ours and int(uids[2]) not in ours:
                return int(name), start, ()
        self.skipTest("no process of another user is to be seen")

    def test_stop_ends_what_runs_and_passes_over_what_has_ended(self):
        with open("/proc/sys/kernel/pid_max") as file:
            free = int(file.read())
        ended = self.ended()
        for command in STOPS:
            with self.subTest(command=command):
                self.fresh()
                asked = self.child()
                stubborn = self.child(ignore_term=True)
                processes = [(process.pid, start_time(process.pid)) for process in (asked, stubborn)]
                self.write_marker([
                    "nginx %d %s" % ended,
                    # Recorded when nothing of that number was left.
                    "nginx %d " % free,
                    # A later process of the same number is not the server's.
                    "nginx %d %s" % (asked.pid, int(processes[0][1]) - 1),
                    "proxy %d %s" % processes[0],
                    "nginx %d %s" % processes[1],
                ])
                result = self.stop(command)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(running(processes), [])
                self.assertEqual(os.path.lexists(self.folder), command == "stop-processes")
                if command == "stop-processes":
                    self.assertEqual(result.stdout.splitlines(), [
                        "proxy (process %d): SIGTERM" % asked.pid, "nginx (process %d): SIGTERM" % stubborn.pid,
                        "nginx (process %d): SIGKILL" % stubborn.pid])


class RealNginxTest(ServerCase):
    """The start and stop with the real nginx, in a temporary folder whose
    path is long and holds spaces."""

    def test_server_answers_with_the_test_ca_and_stop_ends_it(self):
        temporary = os.path.join(self.scratch, "a temporary folder with spaces in its name",
                                 "and another below it, so that the path runs past a hundred and fifty characters")
        os.makedirs(temporary)
        self.assertGreater(len(temporary), 150)
        self.env["TMPDIR"] = temporary
        started = self.server("start", self.handle)
        self.assertEqual(started.returncode, 0, started.stderr)
        state = self.state()
        nginx = [fields for fields in records(state) if fields[0] == "nginx"]
        pid, start = int(nginx[-1][1]), nginx[-1][2]
        self.assertEqual(start_time(pid), start)
        with open(os.path.join(state, "nginx.pid")) as pid_file:
            self.assertEqual(pid_file.read().strip(), str(pid))
        with open(os.path.join(state, "root", "hello.txt"), "w") as file:
            file.write("hello")
        with open(os.path.join(state, "port")) as file:
            port = int(file.read())

        context = ssl.create_default_context(cafile=os.path.join(state, "ca.pem"))
        with socket.create_connection(("127.0.0.1", port), timeout=WAIT) as connection:
            with context.wrap_socket(connection, server_hostname="127.0.0.1") as tls:
                tls.sendall(b"GET /hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
                answer = b""
                while True:
                    received = tls.recv(65536)
                    if not received:
                        break
                    answer += received
        self.assertTrue(answer.startswith(b"HTTP/1.1 200 "), answer[:100])
        self.assertTrue(answer.endswith(b"\r\n\r\nhello"), answer[-100:])

        processes = [(int(fields[1]), fields[2]) for fields in records(state)]
        workers = [(child, start_time(child)) for child in children(pid)]
        self.assertTrue(workers)
        stopped = self.server("stop", self.handle)
        self.assertEqual(stopped.returncode, 0, stopped.stderr)
        self.assertEqual(running(processes), [])
        # Its workers end with it.
        wait_for(lambda: not running(workers), "the end of nginx's workers")
        self.assertFalse(os.path.lexists(state))
        self.assertFalse(os.path.lexists(self.handle))


if __name__ == "__main__":
    unittest.main()
