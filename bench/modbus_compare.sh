#!/usr/bin/env bash
# Modbus TCP round trips per second, side by side: reads of 125 registers in a
# loop from one libmodbus client on this machine, against meldwerk-sim running
# the largest configuration and against a libmodbus server with the same
# registers. Goal: meldwerk-sim serves at least as many as libmodbus.
# Five rounds, each server in turn, then the medians.
# Usage: bench/modbus_compare.sh [COUNT] [BUILD_DIR]   (default 20000 build)
# Needs libmodbus-dev at build time. Loopback only; both servers are ended by
# their process ids.
set -euo pipefail

count="${1:-20000}"
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${2:-$here/../build}" && pwd)"
sim="$build/bin/meldwerk-sim"
server="$build/bench/modbus_server"
client="$build/bench/modbus_roundtrips"
for f in "$sim" "$server" "$client"; do
    [ -x "$f" ] || { echo "modbus_compare.sh: $f is missing; build first (libmodbus-dev)" >&2; exit 2; }
done
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
python3 "$here/configurations.py" largest "$work/largest" > /dev/null
sim_port="$(free_port)"
"$sim" "$work/largest" --tcp "127.0.0.1:$sim_port" --duration 600 > "$work/sim.log" 2>&1 &
pids+=($!)
lib_port="$(free_port)"
"$server" "$lib_port" > "$work/server.log" 2>&1 &
pids+=($!)
for port in "$sim_port" "$lib_port"; do
    for _ in $(seq 100); do
        "$client" "$port" 1 1 > /dev/null 2>&1 && break
        sleep 0.1
    done
done
# The server's CPU time (nanoseconds, all its threads) from /proc: on a busy
# machine a steadier figure than the round trips per second.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f", s }'; }
results="$work/results"
measure() { # NAME PORT PID
    local before after line cpu
    before="$(cpu_ns "$3")"
    line="$("$client" "$2" 1 "$count")"
    after="$(cpu_ns "$3")"
    cpu="$(awk -v ns="$((after - before))" -v n="$count" 'BEGIN { printf "%.1f", ns / n / 1000 }')"
    printf '%-13s %s; server CPU %s us per request\n' "$1:" "$line" "$cpu"
    echo "$1 $(awk '{ print $(NF-2) }' <<< "$line") $cpu" >> "$results"
}
for round in 1 2 3 4 5; do
    measure meldwerk-sim "$sim_port" "${pids[0]}"
    measure libmodbus "$lib_port" "${pids[1]}"
done
# Medians of the rounds, and meldwerk-sim against libmodbus (above 1: more
# round trips, less CPU than libmodbus).
python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
med = {name: (statistics.median(float(r[1]) for r in rows if r[0] == name),
              statistics.median(float(r[2]) for r in rows if r[0] == name)) for name in ("meldwerk-sim", "libmodbus")}
for name, (trips, cpu) in med.items():
    print(f"median {name + ':':13s} {trips:8.0f} round trips/s, server CPU {cpu:.1f} us per request")
print(f"meldwerk-sim/libmodbus: round trips {med['meldwerk-sim'][0] / med['libmodbus'][0]:.2f}, "
      f"CPU per request {med['libmodbus'][1] / med['meldwerk-sim'][1]:.2f} (libmodbus's over ours)")
PY
