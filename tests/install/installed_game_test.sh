#!/usr/bin/env bash
# Installs the build to a temporary prefix as a user would (`cmake --install BUILD --prefix P`)
# and runs the installed game headless from another folder: it must find its own content, and
# the menu entry, the icons, the description and the licences must be where the desktop and
# the software centre look for them.
# Usage: installed_game_test.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }
id=org.gobblerun.GobbleRun
status=0
for f in bin/gobble share/gobble-run/content/scenes.json share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/48x48/apps/gobble-run.png \
  share/icons/hicolor/512x512/apps/gobble-run.png share/gobble-run/content/textures/window-icon.png \
  share/doc/gobble-run/LICENSE share/doc/gobble-run/THIRD-PARTY-NOTICES.md; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; status=1; }
done
# Another folder, no checkout anywhere above it, and a home of its own.
mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_CONFIG_HOME="$tmp/home/config"
out="$("$prefix/bin/gobble" validate)"
[ "$out" = "ok: the content in $prefix/share/gobble-run/content" ] || { echo "validate: $out"; status=1; }
out="$("$prefix/bin/gobble" simulate --scene 1 --bot --seconds 40)"
grep -q '"outcome":"complete"' <<<"$out" || { echo "simulate: $out"; status=1; }
grep -q '"scene":1' <<<"$out" || { echo "simulate: $out"; status=1; }
if ((status == 0)); then echo "the installed game plays level 1 from $tmp/elsewhere: $out"; fi
exit "$status"
