# Sourced by the scripts in this folder: installs Debian packages that are missing.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Node packages some tests check against (another program reading our files),
# installed from the npm registry into a folder outside the clone, shared by
# every clone and build tree. The tests look there (MELDWERK_NPM_DIR overrides
# it) and count as skipped when a package is missing. Installing is best effort:
# without node or the registry, those tests are skipped, nothing fails here.
npm_dir() {
  echo "${MELDWERK_NPM_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/meldwerk-npm}"
}
ensure_npm_packages() {
  local dir missing=() wanted name version
  [ "$#" -eq 0 ] && return 0
  dir="$(npm_dir)"
  if ! command -v npm >/dev/null 2>&1; then
    ensure_packages nodejs npm || true
  fi
  command -v npm >/dev/null 2>&1 || { echo "npm is missing: the tests that need $* are skipped"; return 0; }
  # Each argument is NAME@VERSION; an exact version (1.2.3) must be the one
  # installed, a major version (3) is taken as it is.
  for wanted in "$@"; do
    name="${wanted%@*}"
    version="${wanted##*@}"
    if [[ "$version" == *.*.* ]]; then
      grep -q "\"version\": *\"$version\"" "$dir/node_modules/$name/package.json" 2>/dev/null \
        || missing+=("$wanted")
    else
      [ -f "$dir/node_modules/$name/package.json" ] || missing+=("$wanted")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "Installing from the npm registry into $dir: ${missing[*]}"
  mkdir -p "$dir"
  npm install --prefix "$dir" --no-audit --no-fund --loglevel=error "${missing[@]}" \
    || echo "npm could not install ${missing[*]}: the tests that need them are skipped"
}
