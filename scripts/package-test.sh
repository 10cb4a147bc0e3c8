#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB in the build folder), unpacks it into
# a throw-away root and checks it: meldwerk-cli runs from there, the GUI starts
# there on a virtual display and seeds the user's data folder, the desktop
# entry and AppStream metadata validate, and lintian finds no error.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/builds.sh
ensure_packages dpkg-dev file desktop-file-utils appstream lintian

build_dir="${MELDWERK_BUILD_DIR:-build}"
configure_default_build "$build_dir"
cmake --build "$build_dir" -j "$(nproc)"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
deb="$build_dir/meldwerk_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build_dir" && cpack -G DEB > cpack.log) || { cat "$build_dir/cpack.log"; exit 1; }
[ -f "$deb" ] || { echo "package-test: cpack did not make $deb" >&2; ls "$build_dir"/*.deb >&2 || true; exit 1; }
echo "package: $deb ($(stat -c %s "$deb") bytes)"
dpkg-deb --field "$deb" Package Version Architecture Depends

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

fail() { echo "package-test: $*" >&2; exit 1; }

got="$("$root/usr/bin/meldwerk-cli" --version)"
[ "$got" = "meldwerk-cli $version" ] || fail "meldwerk-cli --version says \"$got\", expected \"meldwerk-cli $version\""
[ -f "$root/usr/share/meldwerk/LANGUAGE/English.lng" ] || fail "no language files in /usr/share/meldwerk"
[ -f "$root/usr/share/man/man1/meldwerk-cli.1.gz" ] || fail "no manual page for meldwerk-cli"
[ -f "$root/usr/share/man/man1/meldwerk-sim.1.gz" ] || fail "no manual page for meldwerk-sim"
module="$root/usr/lib/meldwerk/libmeldwerk_http.so"
[ -f "$module" ] || fail "no network module in /usr/lib/meldwerk (the version query loads it)"
if ldd "$module" | grep -q "not found"; then fail "the network module misses libraries: $(ldd "$module" | grep "not found")"; fi
module="$root/usr/lib/meldwerk/libmeldwerk_modbus.so"
[ -f "$module" ] || fail "no Modbus module in /usr/lib/meldwerk (the register map's live view loads it)"
if ldd "$module" | grep -q "not found"; then fail "the Modbus module misses libraries: $(ldd "$module" | grep "not found")"; fi
got="$("$root/usr/bin/meldwerk-sim" --version)"
[ "$got" = "meldwerk-sim $version" ] || fail "meldwerk-sim --version says \"$got\", expected \"meldwerk-sim $version\""

# The GUI from the menu entry's command line: an installed copy must keep its
# folders in the user's data folder, seeded from the package.
home="$root/home"
mkdir -p "$home"
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.meldwerk.Meldwerk.desktop")"
set +e
env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
  timeout 5 "$root/usr/bin/$exec_line" > "$root/gui.log" 2>&1
status=$?
set -e
[ "$status" -eq 124 ] || { cat "$root/gui.log"; fail "meldwerk ended by itself (exit $status) instead of showing its window"; }
data="$home/.local/share/Meldwerk"
[ -f "$data/LANGUAGE/English.lng" ] || fail "the user's data folder $data was not seeded"
[ -d "$data/PROJECTS" ] || fail "no PROJECTS folder in the user's data folder"
[ -f "$data/PROJECTS/Pump station/ParGen.xml" ] || fail "the first start did not bring the Pump station example"
[ "$("$root/usr/bin/meldwerk-cli" check "$data/PROJECTS/Pump station")" = "0 errors, 0 warnings" ] \
  || fail "the shipped example does not check clean"
[ "$(ls -A "$root/usr/bin" | tr '\n' ' ')" = "meldwerk meldwerk-cli meldwerk-sim " ] \
  || fail "the program wrote beside its executable: $(ls -A "$root/usr/bin")"

desktop-file-validate "$root/usr/share/applications/org.meldwerk.Meldwerk.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.meldwerk.Meldwerk.metainfo.xml"
# Errors fail the test; warnings and notes are listed.
lintian --fail-on error --display-info "$deb"
echo "package-test: passed"
