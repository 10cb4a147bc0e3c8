#!/usr/bin/env bash
# Whole-process speed goals, each measured side by side in one hyperfine run:
#   check     `meldwerk-cli check` of the largest configuration beside its build
#   firmware  `meldwerk-cli firmware` beside srec_cat doing the same
#             replacement, cp of the file, and the same copy synced to the
#             disk (dd conv=fsync), which is what a safe save must at least do
# Usage: bench/compare.sh [check|firmware|all] [BUILD_DIR]   (default: all build)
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
