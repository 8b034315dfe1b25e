#!/usr/bin/env python3
"""Render ranks write no file: the cluster proof run with the render ranks pointed at an output
directory and a settings directory of their own finds both as they were (the first not made, the
second empty), while the head node's proof passes in its own.

Usage: render_ranks_write_nothing.py XVFB_RUN MPIEXEC VOK_VIEW_CLUSTER"""
import os
import subprocess
import sys
import tempfile

xvfb_run, mpiexec, cluster = sys.argv[1:4]
with tempfile.TemporaryDirectory() as work:
    head_out = os.path.join(work, "head")
    rank_out = os.path.join(work, "ranks")
    rank_settings = os.path.join(work, "rank-settings")
    os.mkdir(rank_settings)
    common = ["--room", "desk", "--stereo", "mono"]
    run = subprocess.run([xvfb_run, "-a", mpiexec, "--oversubscribe",
                          "-np", "1", cluster, "--proof", head_out, *common, ":",
                          "-np", "2", cluster, "--proof", rank_out, "--settings-dir",
                          rank_settings, *common],
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        sys.exit("the proof failed:\n" + run.stdout + run.stderr)
    if not os.path.exists(os.path.join(head_out, "proof.json")):
        sys.exit("the head node wrote no proof.json")
    if os.path.exists(rank_out):
        sys.exit(f"a render rank made {rank_out}: {os.listdir(rank_out)}")
    if os.listdir(rank_settings):
        sys.exit(f"a render rank wrote in its settings directory: {os.listdir(rank_settings)}")
    print(f"the head node wrote {len(os.listdir(head_out))} files; the render ranks none")
