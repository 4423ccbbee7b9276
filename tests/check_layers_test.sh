#!/usr/bin/env bash
# The layer check itself: on a small tree with four kinds of offence it names each one, passes
# what is allowed (the generator using the level geometry of puzzle/), and fails.
set -uo pipefail
source_dir=$1
output=$("$source_dir/scripts/check-layers" "$source_dir/tests/fixtures/layers" platform engine framework puzzle generator board game ui)
status=$?
fail() {
  echo "$1"
  echo "--- output:"
  echo "$output"
  exit 1
}
[ "$status" -eq 1 ] || fail "expected status 1, got $status"
for expected in \
  "engine/upward.h:4 includes game/game_manager.h (game is above engine)" \
  "platform/leaky.h:2 includes the backend header platform/sdl/sdl_renderer.h" \
  "generator/drawn.cpp:2 includes engine/math.h (the generator builds without the engine)" \
  "puzzle/level_check.cpp:2 includes engine/scene.h (the level geometry builds without the engine)" \
  "4 include(s) against the layers"; do
  grep -qF -- "$expected" <<<"$output" || fail "missing: $expected"
done
grep -q "checked.cpp" <<<"$output" && fail "the generator may include the level geometry"
echo "ok"
