#!/usr/bin/env bash
# The installed program as a user and a packager get it.
#
#   packaging-test.sh STEP BUILD_DIR WORK_DIR VERSION
#
#   install  cmake --install into WORK_DIR/stage: exactly the expected files
#   desktop  the staged desktop entry and metainfo pass their validators
#   sample   the staged glenvor-build builds the staged sample talk, and both
#            staged programs answer --version without a display
#   deb      cpack makes the .deb: its fields, its files, lintian
#
# The checkers come from scripts/setup --test; a missing one fails the test.
set -euo pipefail
step=$1 build=$2 work=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
stage=$work/stage

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (scripts/setup --test installs it)"; }
# The expected files, with `prefix` before each.
expected() { sed "s|^|$1|" "$here/installed-files" | LC_ALL=C sort; }

case $step in
  install)
    rm -rf "$stage"
    cmake --install "$build" --prefix "$stage" >/dev/null
    diff -u <(expected "") <(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) ||
      fail "the installed files differ from the expected ones (- expected, + installed)"
    for program in glenvor glenvor-build; do
      [[ -x $stage/bin/$program ]] || fail "bin/$program is not executable"
    done
    zcat "$stage/share/man/man1/glenvor.1.gz" | grep -q "^\.I $stage/share/glenvor/examples/\$" ||
      fail "glenvor(1) does not name the installed sample folder"
    for page in glenvor glenvor-build; do
      zcat "$stage/share/man/man1/$page.1.gz" | grep -q "\"Glenvor $version\"" ||
        fail "$page(1) does not carry the version $version"
    done
    ;;
  desktop)
    need desktop-file-validate
    need appstreamcli
    desktop-file-validate "$stage/share/applications/io.github.glenvor.Glenvor.desktop"
    appstreamcli validate --no-net --explain "$stage/share/metainfo/io.github.glenvor.Glenvor.metainfo.xml"
    grep -q "<release version=\"$version\"" "$stage/share/metainfo/io.github.glenvor.Glenvor.metainfo.xml" ||
      fail "the metainfo does not name the version $version"
    ;;
  sample)
    rm -rf "$work/talk"
    cp -r "$stage/share/glenvor/examples" "$work/talk"
    out=$(cd "$work/talk" && "$stage/bin/glenvor-build" --show-all Example.txt)
    [[ $out == "Done : Example.htm" ]] || fail "glenvor-build said: $out"
    grep -q "onclick=.showAllAtOnce()" "$work/talk/Example.htm" || fail "the page has no Show All button"
    grep -q "pane1" "$work/talk/Example.htm" || fail "the page has no slide"
    for program in glenvor glenvor-build; do
      out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$stage/bin/$program" --version)
      [[ $out == "$program $version" ]] || fail "$program --version said: $out"
    done
    ;;
  deb)
    need dpkg-deb
    need dpkg-shlibdeps
    need file
    need lintian
    rm -rf "$work/deb"
    cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    deb=$(find "$work/deb" -maxdepth 1 -name '*.deb')
    [[ $(basename "$deb") == "glenvor_${version}-1_$(dpkg --print-architecture).deb" ]] ||
      fail "unexpected package $deb"
    [[ $(dpkg-deb -f "$deb" Version) == "$version-1" ]] || fail "wrong version"
    depends=$(dpkg-deb -f "$deb" Depends)
    for dependency in fonts-liberation libqt6widgets6 libc6; do
      [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $depends"
    done
    diff -u <(expected "./usr/") \
      <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort) ||
      fail "the package's files differ from the expected ones (- expected, + packaged)"
    lintian --fail-on error --display-info "$deb"
    ;;
  *)
    fail "unknown step $step"
    ;;
esac
echo "$step: ok"
