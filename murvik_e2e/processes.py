"""The processes a desktop starts, and readings of any process from /proc."""

import os
import signal
import subprocess


class Processes:
    """Each process in a session of its own, so that stopping it stops its children too;
    stopped last-started first."""

    def __init__(self):
        self.started = []

    def spawn(self, argv, env, **kwargs):
        return self.add(subprocess.Popen(argv, env=env, start_new_session=True, **kwargs))

    def add(self, process):
        self.started.append(process)
        return process

    def stop_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.started):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


def still_running(process, name, log):
    """True while the process runs; once it has ended, an AssertionError with its exit code
    and the end of its output (log: reads that output)."""
    if process.poll() is not None:
        raise AssertionError(f"{name} ended with {process.returncode}:\n{log()[-3000:]}")
    return True


def child_pids(pid):
    children = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    # The name in parentheses may hold spaces; the parent follows the state.
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                children.append(int(entry))
    return children


def proc_status(pid):
    """The kB and counter lines of /proc/PID/status as integers."""
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            fields = rest.split()
            if fields and fields[0].isdigit():
                values[key] = int(fields[0])
    return values
