#!/usr/bin/env bash
# Installs the build into a fresh prefix outside the source tree and uses what was installed the
# way a player and a designer would: the game from another folder, offscreen, with no setting
# naming its content; the tools' --version and a check of the installed levels.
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
# The whole content, when the tool can check it.
if run "$prefix/bin/quorrel-levels" --help | grep -q '^ *check-content'; then
  run "$prefix/bin/quorrel-levels" check-content "$prefix/share/quorrel/content" >"$work/content.log" 2>&1 ||
    { fail "check-content refuses the installed content:"; tail -5 "$work/content.log"; }
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed into a fresh prefix; the game, the tools and the content work from there"
