# shellcheck shell=bash
# Package check shared by scripts/play and scripts/test (sourced, not run).
#
# A machine that already has everything does no apt work at all: one dpkg-query
# decides. Missing packages are installed non-interactively as root, or through
# `sudo -n` when that works without a password; otherwise the exact command is
# printed and game_ensure_deps returns non-zero.
#
# Environment:
#   GAME_DEPS_EXTRA   more Debian packages to require (space separated)
#   GAME_SKIP_DEPS=1  skip the check (a machine set up some other way)

GAME_DEPS_REQUIRED=(
  cmake g++ ninja-build ccache pkg-config python3 dpkg-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev librecast-dev libtweeny-dev nlohmann-json3-dev libsqlite3-dev libspdlog-dev libbullet-dev
  libcpp-httplib-dev libhiredis-dev libssl-dev redis-server
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei fonts-arphic-ukai
)
# A real window without a display (xvfb-run), and gdb for the stacks the test watchdog prints of a hung
# test; nice to have, never fatal.
GAME_DEPS_OPTIONAL=(xvfb xauth gdb)

# Prints, one a line, the packages among the arguments that are not installed.
game_missing_packages() {
  [ "$#" -gt 0 ] || return 0
  local installed
  # Status-Abbrev is e.g. "ii ": its second letter is the current state, 'i' = installed.
  installed="$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "$@" 2>/dev/null |
    awk 'substr($2, 2, 1) == "i" { print $1 }')" || true
  local p
  for p in "$@"; do
    if ! grep -qxF -- "$p" <<<"$installed"; then
      echo "$p"
    fi
  done
}

# Runs apt-get with the privileges given in the arguments before `--`.
_game_apt() {
  local -a runner=()
  while [ "$1" != "--" ]; do runner+=("$1"); shift; done
  shift
  "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y \
    -o DPkg::Lock::Timeout=300 -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "$@"
}

# Makes sure every required package is installed; returns non-zero if it cannot.
game_ensure_deps() {
  if [ "${GAME_SKIP_DEPS:-0}" = 1 ]; then
    return 0
  fi
  local -a required=("${GAME_DEPS_REQUIRED[@]}")
  if [ -n "${GAME_DEPS_EXTRA:-}" ]; then
    local -a extra
    read -r -a extra <<<"$GAME_DEPS_EXTRA"
    required+=("${extra[@]}")
  fi
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "deps: not a Debian-based system; make sure these (or their equivalents) are installed:" >&2
    echo "  ${required[*]}" >&2
    return 0
  fi

  local -a missing optional
  mapfile -t missing < <(game_missing_packages "${required[@]}")
  mapfile -t optional < <(game_missing_packages "${GAME_DEPS_OPTIONAL[@]}")
  if [ "${#missing[@]}" -eq 0 ] && [ "${#optional[@]}" -eq 0 ]; then
    return 0
  fi

  local -a all=("${missing[@]}" "${optional[@]}")
  local -a runner=()
  if [ "$(id -u)" -eq 0 ]; then
    runner=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    runner=(sudo -n)
  else
    if [ "${#missing[@]}" -eq 0 ]; then
      echo "deps: optional packages missing (needed only for a real window without a display, and gdb for the stacks of a hung test): ${optional[*]}" >&2
      echo "deps: to add them run:  sudo apt-get update && sudo apt-get install -y ${optional[*]}" >&2
      return 0
    fi
    echo "deps: missing Debian packages: ${missing[*]}" >&2
    echo "deps: installing them needs root. Run this, then try again:" >&2
    echo >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${all[*]}" >&2
    echo >&2
    return 1
  fi

  echo "deps: installing ${all[*]}" >&2
  # A stale or unreachable mirror list is retried once before giving up.
  if ! _game_apt "${runner[@]}" -- update; then
    sleep 5
    _game_apt "${runner[@]}" -- update || { echo "deps: apt-get update failed" >&2; return 1; }
  fi
  if [ "${#missing[@]}" -gt 0 ]; then
    if ! _game_apt "${runner[@]}" -- install "${missing[@]}"; then
      echo "deps: apt-get install failed for: ${missing[*]}" >&2
      return 1
    fi
  fi
  if [ "${#optional[@]}" -gt 0 ]; then
    _game_apt "${runner[@]}" -- install "${optional[@]}" ||
      echo "deps: optional packages not installed: ${optional[*]} (continuing)" >&2
  fi

  mapfile -t missing < <(game_missing_packages "${required[@]}")
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "deps: still missing after install: ${missing[*]}" >&2
    return 1
  fi
  return 0
}
