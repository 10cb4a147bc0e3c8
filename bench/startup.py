#!/usr/bin/env python3
"""Start-up of meldwerk beside a bare Qt Widgets window, side by side.

Each run starts a program on the offscreen platform with the first-expose
probe preloaded, which ends the process right after its first window has been
shown; the process's own CPU time (user + system) and peak resident memory
are read from wait4(). The programs take turns, run after run, so a busy
machine weighs on both alike. Prints medians and the ratios the goal is stated
in (meldwerk / bare window: at most 1.3 for CPU and for peak memory).

With --dialogs it then also opens every dialog once in the window program
(meldwerk_all_dialogs, the worked example open) and prints the peak memory
beside the start-up figure: it must stay within 1.5 times the 40.8 MiB that
start-up took before the dialogs were made on demand.

Usage: bench/startup.py [--runs N] [--dialogs] [BUILD_DIR]     (default: 25 runs, build)
"""
import argparse
import atexit
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
parser.add_argument("--runs", type=int, default=25)
parser.add_argument("--dialogs", action="store_true", help="also measure memory with every dialog opened once")
args = parser.parse_args()

build = os.path.abspath(args.build)
probe = os.path.join(build, "bench", "libmeldwerk_first_expose_probe.so")
programs = {
    "meldwerk": os.path.join(build, "bin", "meldwerk"),
    "bare window": os.path.join(build, "bin", "meldwerk_bare_window"),
}
for path in [probe, *programs.values()]:
    if not os.path.exists(path):
        sys.exit(f"startup.py: {path} is missing; build first")

# A portable copy of its own, so the runs neither read nor change the build's
# settings and projects; the first start (which creates the folders) is not counted.
work = tempfile.mkdtemp(prefix="meldwerk-startup-")
atexit.register(shutil.rmtree, work, True)
copy = os.path.join(work, "meldwerk")
os.symlink(os.path.join(build, "bin", "LANGUAGE"), os.path.join(work, "LANGUAGE"))
shutil.copy(programs["meldwerk"], copy)
programs["meldwerk"] = copy

env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LD_PRELOAD=probe)


def run(path):
    start = time.perf_counter()
    child = subprocess.Popen([path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # ru_maxrss is the highest of the child's own peak and the size of this
    # process when it forked; this one stays far below either program.
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"startup.py: {path} ended with status {status}")
    return (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024, wall * 1000


for path in programs.values():
    run(path)  # warm-up: caches, and meldwerk's first start
samples = {name: [] for name in programs}
for i in range(args.runs):
    order = list(programs.items()) if i % 2 == 0 else list(reversed(programs.items()))
    for name, path in order:
        samples[name].append(run(path))

medians = {}
print(f"{args.runs} runs each, medians:")
for name, rows in samples.items():
    cpu, rss, wall = (statistics.median(column) for column in zip(*rows))
    medians[name] = (cpu, rss)
    print(f"  {name:12} CPU {cpu:7.1f} ms   peak memory {rss:6.1f} MiB   wall {wall:7.1f} ms")
(cpu, rss), (bare_cpu, bare_rss) = medians["meldwerk"], medians["bare window"]
print(f"  ratio CPU    {cpu / bare_cpu:.2f}   (goal <= 1.30)")
print(f"  ratio memory {rss / bare_rss:.2f}   (goal <= 1.30)")

if args.dialogs:
    program = os.path.join(build, "bin", "meldwerk_all_dialogs")
    peaks = []
    for i in range(max(5, args.runs // 5)):
        folder = os.path.join(work, f"dialogs{i}")
        os.mkdir(folder)
        os.symlink(os.path.join(build, "bin", "LANGUAGE"), os.path.join(folder, "LANGUAGE"))
        out = subprocess.run([program, folder], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                             capture_output=True, text=True, check=True).stdout
        peaks.append(float(out.split(")")[1].split()[0]))
    peak = statistics.median(peaks)
    print(f"  every dialog opened once: peak memory {peak:.1f} MiB, {peak / rss:.2f} times meldwerk's start"
          f" ({peak / 40.8:.2f} times the 40.8 MiB start-up before; goal <= 1.50)")
