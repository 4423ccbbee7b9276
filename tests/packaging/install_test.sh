#!/usr/bin/env bash
# Installs the build into a fresh prefix outside the source tree and uses what was installed the
# way a player, a designer and an operator would: the game from another folder, offscreen, with
# no setting naming its content; the tools' --version and check-content on the installed content; the
# service with its installed settings. The desktop entry, AppStream file, icons and systemd unit
# pass the freedesktop and systemd checks.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$(cd "$2" && pwd) version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/quorrel-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
case "$work/" in "$source"/*) echo "FAIL: the prefix $work lies inside the source tree"; exit 1 ;; esac
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

# A clean environment: nothing points at the content or the source tree.
run() { (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" "$@"); }
mkdir -p "$work/home"

# The game opens on its home screen from the installed content.
printf 'at 0.9 dump %s\n' "$work/home.json" >"$work/run.txt"
if ! run "$prefix/bin/quorrel" --offscreen --skip-loading --fixed-dt 0.0166667 --frames 60 \
     --data-dir "$work/data" --script "$work/run.txt" --screenshot "$work/home.png" \
     >"$work/game.log" 2>&1; then
  fail "the installed game did not run:"; tail -20 "$work/game.log"
fi
grep -q '"screen": *"main"' "$work/home.json" 2>/dev/null || fail "the installed game is not on its home screen"
grep -q '"name": *"play_button"' "$work/home.json" 2>/dev/null || fail "the home screen has no Play button"
# A PNG of 720 x 1280: the signature, then the IHDR's width and height.
header=$(od -An -tx1 -N24 "$work/home.png" 2>/dev/null | tr -d ' \n')
[ "${header:0:32}" = "89504e470d0a1a0a0000000d49484452" ] || fail "no PNG screenshot written"
[ "${header:32:16}" = "000002d000000500" ] || fail "the screenshot is not 720 x 1280 (IHDR ${header:32:16})"

# The content settings still win over the installed content.
mkdir -p "$work/empty"
if run QUORREL_CONTENT_DIR="$work/empty" "$prefix/bin/quorrel" --offscreen --skip-loading --frames 1 \
     --data-dir "$work/data" >"$work/env.log" 2>&1; then
  fail "QUORREL_CONTENT_DIR naming an empty folder did not stop the game"
fi
grep -q "$work/empty/game.json" "$work/env.log" || fail "the game did not read QUORREL_CONTENT_DIR: $(tail -3 "$work/env.log")"
if run "$prefix/bin/quorrel" --offscreen --skip-loading --frames 1 --content-dir "$work/empty" \
     --data-dir "$work/data" >"$work/option.log" 2>&1; then
  fail "--content-dir naming an empty folder did not stop the game"
fi
grep -q "$work/empty/game.json" "$work/option.log" || fail "the game did not read --content-dir: $(tail -3 "$work/option.log")"

# The tools answer from the prefix.
for tool in quorrel quorrel-levels quorrel-online; do
  answer=$(run "$prefix/bin/$tool" --version 2>&1) || fail "$tool --version failed: $answer"
  [ "$answer" = "$tool $version" ] || fail "$tool --version says \"$answer\", not \"$tool $version\""
done
shopt -s nullglob
levels=("$prefix"/share/quorrel/content/levels/*/*.json)
[ ${#levels[@]} -gt 0 ] || fail "no levels installed"
run "$prefix/bin/quorrel-levels" check "${levels[@]}" >"$work/check.log" 2>&1 ||
  { fail "the installed levels do not pass check:"; tail -5 "$work/check.log"; }
# The whole content as installed: game.json, the index, every level, picture and sound.
run "$prefix/bin/quorrel-levels" check-content "$prefix/share/quorrel/content" >"$work/content.log" 2>&1 ||
  { fail "check-content refuses the installed content:"; tail -5 "$work/content.log"; }

# Desktop integration, checked by the freedesktop tools.
app=org.quorrel.Quorrel
desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate refuses $app.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { fail "appstreamcli refuses $app.metainfo.xml:"; cat "$work/appstream.log"; }
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app.metainfo.xml" ||
  fail "the AppStream file does not name the release $version"
grep -q "^Icon=$app$" "$prefix/share/applications/$app.desktop" || fail "the desktop entry names another icon"
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/$app.svg" 2>/dev/null || fail "no SVG icon"
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
  ihdr=$(od -An -tx1 -j16 -N8 "$icon" 2>/dev/null | tr -d ' \n')
  [ "$ihdr" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "the ${size}x${size} icon is missing or not that size"
done
# Each man page holds every option of its program's help and of every subcommand's, and a
# section for each subcommand.
every_option() {  # PAGE_TEXT PROGRAM [SUBCOMMAND...]
  local text=$1 program=$2 help option sub
  shift 2
  help=$(run "$prefix/bin/$program" "$@" --help)
  [ $# -eq 0 ] || grep -q "^\.SS \"$program $*" "$text" || fail "$program's man page has no section for $*"
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" "$text" || fail "$program's man page lacks ${*:+$* }$option"
  done
  for sub in $(sed -n '/^Subcommands:/,/^$/{s/^  \([^ ]\{1,\}\).*/\1/p}' <<<"$help"); do
    every_option "$text" "$program" "$@" "$sub"
  done
}
for page in man6/quorrel.6 man1/quorrel-levels.1 man1/quorrel-online.1 man8/quorrel-server.8; do
  file=$prefix/share/man/$page.gz
  program=$(basename "${page%.*}")
  if [ ! -s "$file" ]; then
    fail "no man page $page"
  elif [ -x "$prefix/bin/$program" ]; then
    zcat "$file" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(CW//g' >"$work/$program.man"
    every_option "$work/$program.man" "$program"
  fi
done

# The service, as its unit starts it: the installed settings, here with a store and port of the
# test's own.
unit=$prefix/lib/systemd/system/quorrel-server.service
settings=$prefix/etc/quorrel/quorrel-server.json
if [ -x "$prefix/bin/quorrel-server" ]; then
  grep -q "^ExecStart=$prefix/bin/quorrel-server --config $settings$" "$unit" ||
    fail "the unit does not start the installed service with its settings"
  for key in DynamicUser=yes ProtectSystem=strict NoNewPrivileges=yes StateDirectory=quorrel; do
    grep -q "^$key$" "$unit" || fail "the unit lacks $key"
  done
  if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify --man=no "$unit" >"$work/unit.log" 2>&1 ||
      { fail "systemd-analyze refuses the unit:"; cat "$work/unit.log"; }
  else
    echo "note: no systemd-analyze here; the unit's syntax is not verified"
  fi
  # Its error output comes through a pipe: reading it waits for the line that says it listens.
  coproc SERVER {
    cd "$work" && exec env -i PATH=/usr/bin:/bin HOME="$work/home" "$prefix/bin/quorrel-server" \
      --config "$settings" --store "sqlite:$work/service.db" --listen 127.0.0.1:0 2>&1 >"$work/server.out"
  }
  server=$SERVER_PID
  while IFS= read -r -t 20 line <&"${SERVER[0]}"; do
    echo "$line" >>"$work/server.err"
    [[ $line == *"listening on"* ]] && break
  done
  # One star a level: the settings name as many as the content has levels.
  shipped=0
  for level in "${levels[@]}"; do [ "${level##*/}" = manifest.json ] || shipped=$((shipped + 1)); done
  grep -q "star totals up to $shipped)" "$work/server.err" ||
    fail "the service did not start with its installed settings: $(cat "$work/server.err" 2>/dev/null)"
  kill -TERM "$server" 2>/dev/null || true
  cat <&"${SERVER[0]}" >>"$work/server.err" || true
  status=0
  wait "$server" || status=$?
  [ "$status" -eq 0 ] || fail "the service ended with status $status on SIGTERM"
else
  echo "note: no quorrel-server in this build"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed into a fresh prefix; the game, the tools and the content work from there"
