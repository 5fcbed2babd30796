"""The program under test: its command, its process and output, and its captions."""

import contextlib
import os
import re
import shlex
import shutil
import subprocess

from .processes import child_pids, proc_status

SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")
# What a sanitizer or memory checker says when it found a fault (regular expressions).
FAULT_MARKERS = SANITIZER_MARKERS + ("definitely lost: [1-9]", "Invalid read", "Invalid write")


def program_command():
    """The MURVIK_COMMAND environment variable, a shell-quoted command line (e.g. the Linux
    executable, or a Wine wrapper and Murvik.exe)."""
    command = os.environ.get("MURVIK_COMMAND")
    if not command:
        raise SystemExit("MURVIK_COMMAND is not set: it names the program to test")
    return shlex.split(command)


def caption(minutes):
    return f"Murvik T:{minutes // 60:2d}:{minutes % 60:02d}"


def minutes_of(title):
    """The minutes a caption shows, or None for a caption without a time."""
    try:
        hours, minutes = title[len("Murvik T:"):].split(":")
        return int(hours) * 60 + int(minutes)
    except (TypeError, ValueError):
        return None


class Program(subprocess.Popen):
    """The program, maybe under a wrapper (prefix), in a session of its own, with its output
    in a file."""

    def __init__(self, command, env, log_path, prefix=()):
        self.log_path = log_path
        self.executable = os.path.realpath(shutil.which(command[0]) or command[0])
        self._own_pid = None
        with open(log_path, "wb") as log:
            super().__init__(list(prefix) + list(command), env=env, stdout=log, stderr=log,
                             start_new_session=True)

    def wait(self, timeout=None):
        code = super().wait(timeout)
        # faketime's wrapper leaves its semaphore and shared memory behind when it is ended by a
        # signal, and a later wrapper that gets the same process id then refuses to start
        # ("sem_open: File exists").
        for name in (f"sem.faketime_sem_{self.pid}", f"faketime_shm_{self.pid}"):
            with contextlib.suppress(OSError):
                os.remove(os.path.join("/dev/shm", name))
        return code

    def log(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def own_pid(self):
        """The program's own process: a wrapper in the prefix (faketime) runs it as a child."""
        if self._own_pid is None:
            found, pending = self.pid, [self.pid]
            while pending:
                pid = pending.pop(0)
                try:
                    # A rebuild while it runs leaves the running file marked as deleted.
                    if os.readlink(f"/proc/{pid}/exe").removesuffix(" (deleted)") == \
                            self.executable:
                        found = pid
                        break
                except OSError:
                    pass
                pending += child_pids(pid)
            self._own_pid = found
        return self._own_pid

    def resident_kb(self):
        """Resident memory (VmRSS) in kB."""
        try:
            return proc_status(self.own_pid())["VmRSS"]
        except (OSError, KeyError):
            raise AssertionError("no VmRSS: the program is gone") from None

    def ignored_signals(self):
        """The signal numbers the program ignores (SigIgn of /proc/PID/status)."""
        with open(f"/proc/{self.own_pid()}/status") as status:
            mask = next(int(line.split()[1], 16) for line in status if line.startswith("SigIgn:"))
        return {number for number in range(1, 65) if mask & (1 << (number - 1))}

    def check_ended_cleanly(self):
        """Exit code 0 and no report from a sanitizer or memory checker in the output."""
        log = self.log()
        for marker in FAULT_MARKERS:
            if re.search(marker, log):
                raise AssertionError(f"the program reported '{marker}':\n{log[-4000:]}")
        if self.returncode != 0:
            raise AssertionError(f"exit code {self.returncode}:\n{log[-4000:]}")

    def threads(self):
        """Each thread's stack (gdb), for a report on a program that hangs."""
        if not shutil.which("gdb"):
            return "threads: no gdb"
        stacks = subprocess.run(["gdb", "-p", str(self.own_pid()), "-batch",
                                 "-ex", "thread apply all bt 20"],
                                capture_output=True, text=True, timeout=60, check=False)
        return "threads:\n" + "\n".join(
            line for line in stacks.stdout.splitlines() if line.startswith(("#", "Thread")))
