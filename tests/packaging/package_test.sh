#!/usr/bin/env bash
# Builds the Debian packages from this build and checks what each holds, what it depends on and
# what lintian says of them.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/quorrel-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
debian_version=$version-1
arch=$(dpkg --print-architecture)
app=org.quorrel.Quorrel

# What each package must hold, and what it must leave to the others.
declare -A holds=(
  [quorrel]="./usr/bin/quorrel ./usr/share/quorrel/content/game.json
    ./usr/share/quorrel/content/levels/packs.json ./usr/share/quorrel/content/pictures/ocean.png
    ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/$app.svg ./usr/share/icons/hicolor/48x48/apps/$app.png
    ./usr/share/man/man6/quorrel.6.gz ./usr/share/doc/quorrel/copyright
    ./usr/share/doc/quorrel/changelog.Debian.gz"
  [quorrel-tools]="./usr/bin/quorrel-levels ./usr/bin/quorrel-online
    ./usr/share/man/man1/quorrel-levels.1.gz ./usr/share/man/man1/quorrel-online.1.gz
    ./usr/share/doc/quorrel-tools/copyright"
  [quorrel-server]="./usr/bin/quorrel-server ./usr/lib/systemd/system/quorrel-server.service
    ./etc/quorrel/quorrel-server.json ./usr/share/quorrel-server/seed.json
    ./usr/share/man/man8/quorrel-server.8.gz ./usr/share/doc/quorrel-server/copyright"
)
declare -A depends_on=([quorrel]=libsdl2 [quorrel-tools]=libsqlite3 [quorrel-server]=libpq5)
for package in quorrel quorrel-tools quorrel-server; do
  deb=$work/${package}_${debian_version}_${arch}.deb
  [ -f "$deb" ] || { fail "no package $(basename "$deb")"; continue; }
  dpkg-deb --contents "$deb" | awk '{print $NF}' | sort >"$work/$package.files"
  for path in ${holds[$package]}; do
    grep -qxF "$path" "$work/$package.files" || fail "$package does not hold $path"
  done
  grep -q '\.py$' "$work/$package.files" && fail "$package holds the content's scripts"
  [ "$(dpkg-deb -f "$deb" Version)" = "$debian_version" ] || fail "$package is not version $debian_version"
  dpkg-deb -f "$deb" Depends | grep -q "${depends_on[$package]}" ||
    fail "$package does not depend on ${depends_on[$package]} (dpkg-shlibdeps): $(dpkg-deb -f "$deb" Depends)"
done

# No file in two packages: dpkg would refuse to install the second.
sort "$work"/*.files | grep -v '/$' | uniq -d >"$work/shared"
[ -s "$work/shared" ] && fail "files in more than one package: $(tr '\n' ' ' <"$work/shared")"

# The service's settings are a conffile, and its unit starts the packaged program with them.
server_deb=$work/quorrel-server_${debian_version}_${arch}.deb
if [ -f "$server_deb" ]; then
  dpkg-deb --info "$server_deb" conffiles | grep -qx /etc/quorrel/quorrel-server.json ||
    fail "/etc/quorrel/quorrel-server.json is not a conffile"
  dpkg-deb --fsys-tarfile "$server_deb" | tar -xO ./usr/lib/systemd/system/quorrel-server.service |
    grep -qx 'ExecStart=/usr/bin/quorrel-server --config /etc/quorrel/quorrel-server.json' ||
    fail "the packaged unit does not start /usr/bin/quorrel-server with /etc/quorrel/quorrel-server.json"
  dpkg-deb --fsys-tarfile "$server_deb" | tar -xO ./etc/quorrel/quorrel-server.json |
    grep -q '"seed": "/usr/share/quorrel-server/seed.json"' || fail "the packaged settings name another seed"
fi

# lintian: no error; the warnings kept are the README's ("Installing").
allowed_warnings="initial-upload-closes-no-bugs"
lintian --tag-display-limit 0 "$work"/*.deb >"$work/lintian.log" 2>&1 || true
grep '^E: ' "$work/lintian.log" && fail "lintian reports errors"
while read -r _ package tag _; do
  [[ " $allowed_warnings " == *" $tag "* ]] || fail "lintian warns of $tag in ${package%:} (not in the README's list)"
done < <(grep '^W: ' "$work/lintian.log")

[ "$failures" -eq 0 ] || exit 1
echo "three packages built; contents, dependencies and lintian as expected"
