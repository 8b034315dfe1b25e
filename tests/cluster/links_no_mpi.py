#!/usr/bin/env python3
"""vok-view needs no MPI: its dynamic section names no MPI library, while the cluster program's
does (so that the check can tell).  Usage: links_no_mpi.py VOK_VIEW VOK_VIEW_CLUSTER"""
import subprocess
import sys


def needed(program):
    dynamic = subprocess.run(["readelf", "-d", program], check=True, capture_output=True,
                             text=True).stdout
    return [line.split("[")[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]


view, cluster = sys.argv[1:3]
mpi = [name for name in needed(view) if "mpi" in name.lower()]
if mpi:
    sys.exit(f"vok-view links {', '.join(mpi)}")
if not any("mpi" in name.lower() for name in needed(cluster)):
    sys.exit("vok-view-cluster names no MPI library: the check cannot tell")
print("vok-view needs", ", ".join(needed(view)) + "; no MPI")
