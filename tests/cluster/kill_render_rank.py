#!/usr/bin/env python3
"""A render rank killed in a running cluster ends the run: every rank is gone within seconds
(MPI's abort), and the head node's settings file is whole, byte for byte as it was.

Usage: kill_render_rank.py XVFB_RUN MPIEXEC VOK_VIEW_CLUSTER VOK_SNAP"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

RANKS = 3
GONE_WITHIN = 20  # seconds

xvfb_run, mpiexec, cluster, snap = sys.argv[1:5]


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie is gone as far as the run is concerned.
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(")")[-1].split()[0] != "Z"
    except FileNotFoundError:
        return False


with tempfile.TemporaryDirectory() as settings:
    # A repository with a snap in it, and its bytes.
    subprocess.run([snap, "--settings-dir", settings, "save", "3", "--name", "before the kill"],
                   check=True, capture_output=True)
    files = [name for name in os.listdir(settings) if name.endswith(".toml")]
    assert len(files) == 1, files
    path = os.path.join(settings, files[0])
    with open(path, "rb") as f:
        before = f.read()

    run = subprocess.Popen([xvfb_run, "-a", mpiexec, "--oversubscribe", "-np", str(RANKS), cluster,
                            "--room", "cave", "--settings-dir", settings],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           start_new_session=True)
    pids = {}
    output = []
    deadline = time.monotonic() + 60
    while len(pids) < RANKS and time.monotonic() < deadline:
        line = run.stdout.readline()
        if not line:
            break
        output.append(line)
        found = re.match(r"vok-view-cluster: rank (\d+) of (\d+) \(pid (\d+)\)", line)
        if found:
            pids[int(found.group(1))] = int(found.group(3))
    if len(pids) < RANKS:
        os.killpg(run.pid, signal.SIGKILL)
        sys.exit("the cluster did not start:\n" + "".join(output))
    print("".join(output), end="")
    time.sleep(1)  # a few frames
    assert all(alive(pid) for pid in pids.values()), "a rank ended before the kill"

    os.kill(pids[1], signal.SIGKILL)
    killed = time.monotonic()
    try:
        rest, _ = run.communicate(timeout=GONE_WITHIN)
    except subprocess.TimeoutExpired:
        os.killpg(run.pid, signal.SIGKILL)
        sys.exit(f"mpirun still runs {GONE_WITHIN} s after rank 1 was killed")
    # mpirun may end before the last rank has finished going: every rank gone by the deadline.
    left = [rank for rank, pid in pids.items() if alive(pid)]
    while left and time.monotonic() < killed + GONE_WITHIN:
        time.sleep(0.05)
        left = [rank for rank, pid in pids.items() if alive(pid)]
    took = time.monotonic() - killed
    if left:
        for rank in left:
            os.kill(pids[rank], signal.SIGKILL)
        sys.exit(f"ranks {left} still run {GONE_WITHIN} s after rank 1 was killed")
    if run.returncode == 0:
        sys.exit("the run reported success after a rank was killed:\n" + rest)

    with open(path, "rb") as f:
        after = f.read()
    if after != before:
        sys.exit("the settings file changed")
    check = subprocess.run([snap, "--settings-dir", settings, "check"], capture_output=True,
                           text=True)
    if check.returncode != 0:
        sys.exit("the settings file does not check:\n" + check.stdout + check.stderr)
    leftovers = sorted(set(os.listdir(settings)) - {files[0]})
    print(f"rank 1 killed: every rank gone after {took:.1f} s (exit {run.returncode}); "
          f"the settings file whole; beside it: {leftovers}")
