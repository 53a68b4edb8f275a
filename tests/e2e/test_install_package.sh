#!/usr/bin/env bash
# Installed as a user installs it: cmake --install into a staging folder and a Debian package
# installed into a throwaway root. Every file is in place and valid, and the installed master
# still carries its picture and shows it.
source "$(dirname "$0")/lib.sh"
SOURCE="${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
BUILTIN="$SOURCE/resources/images/builtin.bmp"
PROGRAMS=(vantrel vantrel-make vantrel-frames vantrel-desktop vantrel-idle)

# The files an installation under PREFIX (inside ROOT) must hold.
expected_files() {
  local prefix="$1" p
  for p in "${PROGRAMS[@]}"; do echo "$prefix/bin/$p"; echo "$prefix/share/man/man1/$p.1.gz"; done
  echo "$prefix/libexec/xscreensaver/vantrel"
  echo "$prefix/share/xscreensaver/config/vantrel.xml"
  echo "$prefix/share/applications/org.vantrel.Vantrel.desktop"
  echo "$prefix/share/applications/org.vantrel.Vantrel.Panel.desktop"
  echo "$prefix/share/applications/screensavers/vantrel.desktop"
  echo "$prefix/share/doc/vantrel/copyright"
  echo "$prefix/share/doc/vantrel/changelog.Debian.gz"
  echo "$prefix/share/metainfo/org.vantrel.Vantrel.metainfo.xml"
  echo "$prefix/share/icons/hicolor/48x48/apps/org.vantrel.Vantrel.png"
  echo "$prefix/share/icons/hicolor/256x256/apps/org.vantrel.Vantrel.png"
  echo "$prefix/share/icons/hicolor/scalable/apps/org.vantrel.Vantrel.svg"
}

# check_tree ROOT PREFIX: every file present, the master whole, the hack link pointing at it.
check_tree() {
  local root="$1" prefix="$2" f missing=0
  while read -r f; do
    [ -e "$root$f" ] || { echo "missing: $f" >&2; missing=1; }
  done < <(expected_files "$prefix")
  [ $missing -eq 0 ] || fail "files are missing from $root"
  local size
  size=$(stat -c %s "$BUILTIN")
  cmp -s <(tail -c "$size" "$root$prefix/bin/vantrel") "$BUILTIN" ||
    fail "the installed master's last bytes are not its picture"
  cmp -s "$root$prefix/bin/vantrel" "$MASTER" || fail "the installed master differs from the build's"
  [ "$(readlink -f "$root$prefix/libexec/xscreensaver/vantrel")" = "$(readlink -f "$root$prefix/bin/vantrel")" ] ||
    fail "the xscreensaver link does not name the master"
}

# shows_picture MASTER: the saver covers the screen in its colour with a picture on it.
shows_picture() {
  launch "$1"
  wait_window Vantrel || fail "the installed saver $1 shows no window"
  wait_shot "$WORK/installed.png" '[ "$(pixel "$WORK/installed.png" 0 0)" = "192,192,192" ] &&
    [ "$(colours_in "$WORK/installed.png" 0 0 1024 768)" -gt 4 ]' 10 || true
  [ "$(pixel "$WORK/installed.png" 0 0)" = "192,192,192" ] || fail "the installed saver's background is wrong"
  [ "$(colours_in "$WORK/installed.png" 0 0 1024 768)" -gt 4 ] || fail "the installed saver shows no picture"
  wait_grabbed || true
  xdotool key q
  wait_exit "$LAUNCHED" 10 || fail "the installed saver did not end on a key"
}

# cmake --install, as the README says; --strip must leave the master whole.
STAGE="$WORK/stage"
DESTDIR="$STAGE" cmake --install "$BUILD" --prefix /usr --strip >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "cmake --install failed"; }
check_tree "$STAGE" /usr
pass "cmake --install puts every file in place, the master with its picture"

for entry in "$STAGE"/usr/share/applications/*.desktop "$STAGE"/usr/share/applications/screensavers/*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
done
appstreamcli validate --no-net "$STAGE/usr/share/metainfo/org.vantrel.Vantrel.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
  { cat "$WORK/appstream.log"; fail "the AppStream metainfo is not valid"; }
for page in "$STAGE"/usr/share/man/man1/*.1.gz; do
  [ "$(gzip -dc "$page" | gzip -9n | cmp - "$page" && echo same)" = same ] || fail "$(basename "$page") is not compressed with gzip -9n"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "$(basename "$page") has no exit status"
done
# The saver's entry in the form MATE's and Xfce's screen-saver settings read: they run Exec
# with XSCREENSAVER_WINDOW set, which the master follows with --root.
saver_entry="$STAGE/usr/share/applications/screensavers/vantrel.desktop"
for field in "Type=Application" "Name=Vantrel" "TryExec=/usr/libexec/xscreensaver/vantrel" \
             "Exec=/usr/libexec/xscreensaver/vantrel --root" "Categories=Screensaver;" "OnlyShowIn=MATE;XFCE;"; do
  grep -qx -- "$field" "$saver_entry" || fail "the screen-saver entry lacks $field: $(cat "$saver_entry")"
done
grep -q "^Comment=." "$saver_entry" || fail "the screen-saver entry has no comment"
for pair in "org.vantrel.Vantrel:vantrel" "org.vantrel.Vantrel.Panel:vantrel-desktop"; do
  grep -qx "StartupWMClass=${pair#*:}" "$STAGE/usr/share/applications/${pair%%:*}.desktop" ||
    fail "${pair%%:*}.desktop does not name the X class ${pair#*:}"
done
pass "desktop entries, metainfo and manual pages are valid"

start_x 1024x768
shows_picture "$STAGE/usr/bin/vantrel"
pass "the installed master shows its picture"

# The maker's screenshot, as the metainfo shows it.
launch "$STAGE/usr/bin/vantrel" -c
wait_window "Vantrel Configuration" || fail "the installed maker shows no dialog"
mkdir -p "$BUILD/screenshots"
maker_window=$(xdotool search --onlyvisible --name '^Vantrel Configuration$' | head -n1)
# Until the dialog has drawn itself.
wait_until 'import -window "$maker_window" "png:$BUILD/screenshots/maker.png" &&
  [ "$(colours_in "$BUILD/screenshots/maker.png" 0 0 100 100)" -gt 2 ]' 10 || true
[ "$(colours_in "$BUILD/screenshots/maker.png" 0 0 100 100)" -gt 2 ] || fail "the maker's screenshot is blank"
xdotool key Escape
wait_exit "$LAUNCHED" 10 || fail "the maker did not close"
pass "the maker's screenshot is in $BUILD/screenshots/maker.png"

# The Debian package: built, listed, installed into a throwaway root, run.
(cd "$BUILD" && cpack -G DEB -B "$WORK/package") >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$WORK"/package/vantrel_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$WORK/contents"
while read -r f; do
  grep -qx "$f" "$WORK/contents" || fail "the package lacks $f"
done < <(expected_files /usr)
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libqt6widgets6*) ;; *) fail "the package's library dependencies are not computed: $depends" ;; esac
[ "$(dpkg-deb -f "$deb" Suggests)" = "xscreensaver | xsecurelock" ] || fail "the package does not suggest the hosts"
case "$(dpkg-deb -f "$deb" Recommends)" in *fonts-liberation*) ;; *) fail "the package does not recommend the dialogs' font" ;; esac

# lintian, pedantic: no error and no warning (what it still says is explained in packaging/LINTIAN.md).
# Only a package of a build for use is judged: a debugging build keeps the master's symbols on
# purpose, and the README's package is made by a Release build.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
if [ "$build_type" = Debug ]; then
  echo "note: lintian is not run on the package of a Debug build (its master keeps its symbols)"
else
  code=0
  lintian --pedantic --info --tag-display-limit 0 --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 || code=$?
  if [ "$code" -ne 0 ] || grep -qE "^[EW]: " "$WORK/lintian.log"; then
    cat "$WORK/lintian.log"
    fail "lintian exited with $code and reports errors or warnings (above)"
  fi
  pass "lintian reports no error and no warning"
fi

ROOT="$WORK/root"
mkdir -p "$ROOT/var/lib/dpkg/info" "$ROOT/var/lib/dpkg/updates"
touch "$ROOT/var/lib/dpkg/status"
dpkg --root="$ROOT" --force-depends --force-not-root --log=/dev/null -i "$deb" >"$WORK/dpkg.log" 2>&1 ||
  { cat "$WORK/dpkg.log"; fail "dpkg -i failed"; }
check_tree "$ROOT" /usr
# The tools are stripped; the master never is (its picture follows its executable part).
for p in vantrel-make vantrel-frames vantrel-desktop vantrel-idle; do
  readelf -S "$ROOT/usr/bin/$p" | grep -q "\.symtab" && fail "the package's $p is not stripped"
  readelf -d "$ROOT/usr/bin/$p" | grep -q "BIND_NOW" || fail "the package's $p is not linked with -z now"
done
readelf -d "$ROOT/usr/bin/vantrel" | grep -q "BIND_NOW" || fail "the package's vantrel is not linked with -z now"
shows_picture "$ROOT/usr/bin/vantrel"
pass "the Debian package installs and its vantrel runs and shows its picture"
