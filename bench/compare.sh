#!/usr/bin/env bash
# Whole-process speed goals, each measured side by side in one hyperfine run:
#   check     `meldwerk-cli check` of the largest configuration beside its build
#   report    `meldwerk-cli report` of the largest configuration in each
#             format beside its build
#   firmware  `meldwerk-cli firmware` beside srec_cat doing the same
#             replacement, cp of the file, and the same copy synced to the
#             disk (dd conv=fsync), which is what a safe save must at least do
#   replay    `meldwerk-sim --replay` of 200,000 frames (25 s of a full
#             1 Mbit/s bus) into the largest configuration's image, as fast as
#             it goes, beside the same start without a log and `wc -l` of the log
#   monitor   `meldwerk-cli monitor --replay` of the same 200,000 frames beside
#             `meldwerk-sim --replay` of them; then, live on Qt's virtual bus,
#             the CPU time per frame of `meldwerk-cli monitor --can` beside
#             canbusutil's listener taking the same frames (bench/can_flood
#             sends them)
# Usage: bench/compare.sh [check|report|firmware|replay|monitor|all] [BUILD_DIR]   (default: all build)
# Needs hyperfine and srecord (apt-get install hyperfine srecord). Prints each
# command's median and the ratios the goals are stated in. The machine should
# be otherwise idle; run it more than once, single runs are noisy.
set -euo pipefail

what="${1:-all}"
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${2:-$here/../build}" && pwd)"
cli="$build/bin/meldwerk-cli"
[ -x "$cli" ] || { echo "compare.sh: $cli is missing; build first" >&2; exit 2; }
for tool in hyperfine srec_cat python3; do
    command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints the medians of a hyperfine JSON export and the ratios named as
# "NAME=A/B" (indexes of the commands, from 0).
report() {
    python3 - "$@" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
medians = [r["median"] * 1000 for r in results]
for r, m in zip(results, medians):
    print(f"  {m:8.2f} ms  {r['command']}")
for ratio in sys.argv[2:]:
    name, pair = ratio.split("=")
    a, b = (int(x) for x in pair.split("/"))
    print(f"  {name}: {medians[a] / medians[b]:.2f}")
PY
}

if [ "$what" = check ] || [ "$what" = all ]; then
    python3 "$here/configurations.py" largest "$work/largest"
    echo "check of the largest configuration beside its build (goal: check/build at most 1)"
    hyperfine -N -w 10 -r 100 --export-json "$work/check.json" \
        "$cli build $work/largest --out $work/out" "$cli check $work/largest" >/dev/null
    report "$work/check.json" "check/build=1/0"
fi

if [ "$what" = report ] || [ "$what" = all ]; then
    python3 "$here/configurations.py" largest "$work/largest-report"
    echo "register map report of the largest configuration beside its build (goal: report/build at most 2 in every format)"
    hyperfine -N -w 5 -r 40 --export-json "$work/report.json" \
        "$cli build $work/largest-report --out $work/out-report" \
        "$cli report $work/largest-report --format html -o $work/map.html" \
        "$cli report $work/largest-report --format csv -o $work/map.csv" \
        "$cli report $work/largest-report --format json -o $work/map.json" >/dev/null
    report "$work/report.json" "html/build=1/0" "csv/build=2/0" "json/build=3/0"
fi

if [ "$what" = firmware ] || [ "$what" = all ]; then
    python3 "$here/configurations.py" firmware "$work/fw"
    cd "$work/fw"
    echo "firmware merge of banks 1 and 2 (goals: srec_cat/merge at least 15, merge/cp at most 3)"
    hyperfine -N -w 3 -r 30 --export-json "$work/firmware.json" \
        "$cli firmware VE41830.sx bin New.sx" \
        "srec_cat VE41830.sx -exclude 0x388000 0x38C000 -exclude 0x398000 0x39C000 bin/bank1.bin -binary -offset 0x388000 bin/bank2.bin -binary -offset 0x398000 -o New_srec.sx -obs=32" \
        "cp VE41830.sx Copy.sx" \
        "dd if=VE41830.sx of=Synced.sx bs=1M conv=fsync status=none" \
        "$cli --version" >/dev/null
    report "$work/firmware.json" "srec_cat/merge=1/0" "merge/cp=0/2" "merge/synced-copy=0/3" \
        "synced-copy/cp=3/2" "program-start/cp=4/2"
fi

if [ "$what" = replay ] || [ "$what" = all ]; then
    sim="$build/bin/meldwerk-sim"
    [ -x "$sim" ] || { echo "compare.sh: $sim is missing; build first" >&2; exit 2; }
    frames=200000
    python3 "$here/configurations.py" largest "$work/replay"
    "$cli" build "$work/replay" --out "$work/replay/bin" >/dev/null
    python3 "$here/configurations.py" candump "$work/bus.log" --frames "$frames"
    port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    # --speed 1000000 makes every frame due at once, so the log is played whole
    # before the --duration timer can end the run; the summary shows it was.
    replay="$sim $work/replay/bin --tcp 127.0.0.1:$port --replay $work/bus.log --speed 1000000 --duration 0.001"
    $replay | grep -q "frames in $frames (taken $frames," \
        || { echo "compare.sh: the replay did not take all $frames frames" >&2; exit 1; }
    echo "replay of $frames frames into the largest configuration, beside its start and wc -l of the log"
    hyperfine -N -w 3 -r 20 --export-json "$work/replay.json" \
        "$replay" "$sim $work/replay/bin --tcp 127.0.0.1:$port --duration 0.001" "wc -l $work/bus.log" >/dev/null
    report "$work/replay.json" "replay/start=0/1" "replay/wc=0/2"
    python3 - "$work/replay.json" "$frames" <<'PY'
import json, sys
medians = [r["median"] for r in json.load(open(sys.argv[1]))["results"]]
print(f"  frames/s of the replay beyond the start: {int(sys.argv[2]) / (medians[0] - medians[1]):,.0f}")
PY
fi

if [ "$what" = monitor ] || [ "$what" = all ]; then
    sim="$build/bin/meldwerk-sim"
    flood="$build/bench/can_flood"
    canbusutil=/usr/lib/qt6/bin/canbusutil
    for tool in "$sim" "$flood" "$canbusutil"; do
        [ -x "$tool" ] || { echo "compare.sh: $tool is missing; build first (or apt-get install qt6-serialbus-dev)" >&2; exit 2; }
    done
    frames=200000
    python3 "$here/configurations.py" largest "$work/monitor"
    "$cli" build "$work/monitor" --out "$work/monitor/bin" >/dev/null
    python3 "$here/configurations.py" candump "$work/monitor.log" --frames "$frames"
    port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    # The simulator reads the built image; the monitor is timed on the same
    # bin folder and on the configuration folder it builds in memory.
    monitor="$cli monitor $work/monitor/bin --replay $work/monitor.log --json"
    monitorConfig="$cli monitor $work/monitor --replay $work/monitor.log --json"
    replay="$sim $work/monitor/bin --tcp 127.0.0.1:$port --replay $work/monitor.log --speed 1000000 --duration 0.001"
    $monitor 2>&1 >/dev/null | grep -q "$frames frames" \
        || { echo "compare.sh: the monitor did not take all $frames frames" >&2; exit 1; }
    echo "monitor --replay of $frames frames beside meldwerk-sim --replay of them (goal: monitor/sim at most 1)"
    # -i: the monitor exits 1, as the log carries no transmit frame.
    hyperfine -N -i -w 3 -r 20 --export-json "$work/monitor.json" "$monitor" "$replay" "$monitorConfig" >/dev/null
    report "$work/monitor.json" "monitor/sim=0/1" "monitor-of-configuration/sim=2/1"

    # Live: both listeners on one virtual bus, the same frames; each one's
    # CPU seconds (user + system, from /proc by its own id) over the frames it
    # took.
    bus="tcp://127.0.0.1:$port/can0"
    "$canbusutil" -l virtualcan "$bus" >"$work/canbusutil.out" 2>/dev/null &
    listener=$!
    sleep 1
    "$cli" monitor "$work/monitor" --can "virtualcan:$bus" --json >"$work/live.json" 2>/dev/null &
    live=$!
    sleep 1
    "$flood" "virtualcan:$bus" "$work/monitor.log"
    sleep 2
    cut -d' ' -f14,15 "/proc/$live/stat" >"$work/monitor.time"
    cut -d' ' -f14,15 "/proc/$listener/stat" >"$work/canbusutil.time"
    kill -TERM "$live" "$listener"
    wait "$live" "$listener" 2>/dev/null || true
    python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
def cpu(name):
    ticks = [int(w) for w in open(f"{work}/{name}.time").read().split()]
    return sum(ticks) / os.sysconf("SC_CLK_TCK")
monitor_frames = json.load(open(f"{work}/live.json"))["frames"]
listener_frames = sum(1 for line in open(f"{work}/canbusutil.out") if line.strip())
m = cpu("monitor") / monitor_frames * 1e6
c = cpu("canbusutil") / listener_frames * 1e6
print(f"  live on the virtual bus: monitor {m:.2f} us CPU per frame ({monitor_frames} frames), "
      f"canbusutil -l {c:.2f} us ({listener_frames} frames)")
print(f"  monitor/canbusutil: {m / c:.2f} (goal: at most 1)")
PY
fi
