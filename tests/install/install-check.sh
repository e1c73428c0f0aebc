#!/usr/bin/env bash
# Installs a build into a temporary prefix, checks that the program, its desktop entry, icons
# and metainfo land where a desktop looks for them, then starts the installed program on a
# desktop of its own, with a private keyring and temporary user folders, and waits for its
# window. The window must carry the class the desktop entry names; closing it ends the program.
#   tests/install/install-check.sh BUILD_DIR SOURCE_DIR APP_ID
set -euo pipefail

fail() { echo "$*" >&2; exit 1; }

if [ "${1:-}" = --window ]; then
  # On the desktop (scripts/with-desktop), in the keyring's session and HOME (scripts/with-keyring).
  prefix=$2 wmclass=$3
  export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
  export QT_QPA_PLATFORM=xcb
  unset QT_QPA_PLATFORMTHEME JEL_PROFILE
  cd "$HOME"
  log=$HOME/jel-player.log
  "$prefix/bin/jel-player" >"$log" 2>&1 & pid=$!
  until window=$(xdotool search --onlyvisible --name '^JEL Player$' 2>/dev/null | head -n 1) &&
      [ -n "$window" ]; do
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "jel-player ended before it showed a window."; }
    sleep 0.1
  done
  instance=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)".*/\1/p')
  if [ "$instance" != "$wmclass" ]; then
    kill "$pid"
    fail "The window's class is \"$instance\"; the desktop entry says StartupWMClass=$wmclass."
  fi
  # Alt+F4 is the window manager's close: the program ends as when a user closes it.
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$log" >&2; fail "jel-player ended with $rc after its window was closed."; }
  echo "The installed jel-player showed window $window and ended when it was closed."
  exit 0
fi

build=$1 source=$2 id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/jel-player
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
)
for size in 16 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$installed" = "$wanted" ] ||
  fail "The install differs from what a desktop expects:
$(diff <(echo "$wanted") <(echo "$installed") | grep '^[<>]' | sed 's/^</missing:/; s/^>/unexpected:/')"
[ -x "$prefix/bin/jel-player" ] || fail "bin/jel-player is not executable."
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "The ${size}x${size} icon is $(file -b "$icon")."
done

entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Exec)" = jel-player ] || fail "The desktop entry starts \"$(key Exec)\", not jel-player."
[ "$(key Icon)" = "$id" ] || fail "The desktop entry's icon is \"$(key Icon)\", not $id."
wmclass=$(key StartupWMClass)
[ -n "$wmclass" ] || fail "The desktop entry names no StartupWMClass."
# The metainfo with the desktop entry it launches, as a software centre reads them.
appstreamcli validate-tree --no-net "$prefix" ||
  fail "The installed metainfo and desktop entry do not validate together."

"$source/scripts/with-desktop" "$source/scripts/with-keyring" "$0" --window "$prefix" "$wmclass"
