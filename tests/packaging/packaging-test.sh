#!/usr/bin/env bash
# The installed program as a user and a packager get it.
#
#   packaging-test.sh STEP BUILD_DIR WORK_DIR VERSION SOURCE_DIR
#
#   install       cmake --install into WORK_DIR/stage: exactly the expected files
#   desktop       the staged desktop entry and metainfo pass their validators
#   sample        the staged glenvor-build builds the staged sample talk, and both
#                 staged programs answer --version without a display
#   completion    bash-completion finds the staged completion of glenvor-build,
#                 which completes its options, files and folders
#   deb           scripts/package in a copy of the source: the .deb's fields and
#                 files, lintian, hardening-check
#   mime          the package's files, registered as an install does, leave
#                 text/plain without a default application
#   reproducible  scripts/package in a second copy, elsewhere, makes the same
#                 bytes
#
# The checkers come from scripts/setup --test; a missing one fails the test.
set -euo pipefail
step=$1 build=$2 work=$3 version=$4 source=$5
here=$(cd "$(dirname "$0")" && pwd)
stage=$work/stage

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (scripts/setup --test installs it)"; }
# The expected files, with `prefix` before each.
expected() { sed "s|^|$1|" "$here/installed-files" | LC_ALL=C sort; }

# Copies the source (its tracked and new files, as a clone would have them)
# to DIR/glenvor, runs scripts/package there and prints the .deb's path.
package_in() {
  local dir=$1 copy=$1/glenvor
  need git
  rm -rf "$dir"
  mkdir -p "$copy"
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    tar -C "$source" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$copy" -xf -
  # The maintainer is whoever packages: here the test, the same for every build.
  (cd "$copy" && DEBFULLNAME="Glenvor packaging test" DEBEMAIL=packaging-test@glenvor.example \
    scripts/package >"$dir/package.log" 2>&1) || { cat "$dir/package.log" >&2; fail "scripts/package failed in $copy"; }
  find "$copy/build-package" -maxdepth 1 -name '*.deb'
}
deb_a=$work/a/glenvor/build-package/glenvor_${version}-1_$(dpkg --print-architecture).deb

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
  completion)
    [[ -f /usr/share/bash-completion/bash_completion ]] ||
      fail "bash-completion is missing (scripts/setup --test installs it)"
    rm -rf "$work/talks"
    mkdir -p "$work/talks/notes"
    touch "$work/talks/talk.txt" "$work/talks/style" "$work/talks/--odd.txt"
    # Each case: the command line up to the cursor | the completions offered.
    cases=(
      "glenvor-build --out|--output --output-dir"
      "glenvor-build --o|--open --output --output-dir"
      "glenvor-build --pd|--pdf --pdf="
      "glenvor-build --em|--embed"
      "glenvor-build --se|--serve --settings"
      "glenvor-build --no-|--no-auto --no-open --no-show-all"
      "glenvor-build --serve --port |"
      "glenvor-build |--odd.txt notes style talk.txt"
      "glenvor-build --pdf=|--odd.txt notes style talk.txt"
      "glenvor-build --pdf=t|talk.txt"
      "glenvor-build --pdf |--odd.txt notes style talk.txt"
      "glenvor-build --output-dir |notes"
      "glenvor-build --output-dir=|notes"
      "glenvor-build --settings t|talk.txt"
      "glenvor-build -o n|notes"
      "glenvor-build --tab-colour |"
      "glenvor-build --show-all --auto |"
      "glenvor-build -- --|--odd.txt"
    )
    for c in "${cases[@]}"; do
      line=${c%%|*} want=${c#*|}
      # Words split as bash splits them for completion: "=" is a word of its own.
      # shellcheck disable=SC2016
      got=$(cd "$work/talks" && XDG_DATA_DIRS=$stage/share bash -c '
        source /usr/share/bash-completion/bash_completion
        __load_completion glenvor-build || { echo "no completion found"; exit; }
        line=$1 COMP_LINE=$1 COMP_POINT=${#1} COMP_WORDS=()
        for w in $line; do
          if [[ $w == *=* ]]; then
            COMP_WORDS+=("${w%%=*}" "=")
            [[ -n ${w#*=} ]] && COMP_WORDS+=("${w#*=}")
          else
            COMP_WORDS+=("$w")
          fi
        done
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        "$(complete -p glenvor-build | sed -n "s/.*-F \([^ ]*\) .*/\1/p")" glenvor-build \
          "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "' _ "$line")
      [[ $got == "$want" ]] || fail "completing '$line' offered '$got', not '$want'"
    done
    ;;
  deb)
    need dpkg-deb
    need dpkg-shlibdeps
    need file
    need lintian
    need hardening-check
    deb=$(package_in "$work/a")
    [[ $deb == "$deb_a" ]] || fail "unexpected package $deb"
    [[ $(dpkg-deb -f "$deb" Version) == "$version-1" ]] || fail "wrong version"
    [[ $(dpkg-deb -f "$deb" Maintainer) == "Glenvor packaging test <packaging-test@glenvor.example>" ]] ||
      fail "the maintainer is not the packager: $(dpkg-deb -f "$deb" Maintainer)"
    depends=$(dpkg-deb -f "$deb" Depends)
    for dependency in fonts-liberation libqt6widgets6 libcpp-httplib0.11 libc6; do
      [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $depends"
    done
    diff -u <(expected "./usr/") \
      <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort) ||
      fail "the package's files differ from the expected ones (- expected, + packaged)"
    root=$work/a/root
    rm -rf "$root"
    dpkg-deb -x "$deb" "$root"
    # The project has no public home: nothing may claim a made-up one.
    if dpkg-deb -f "$deb" | grep -n '\.invalid' ||
      grep -rn '\.invalid' "$root/usr/share/doc/glenvor/copyright" "$root/usr/share/metainfo"; then
      fail "the package names an .invalid address"
    fi
    for log in changelog.gz changelog.Debian.gz; do
      zcat "$root/usr/share/doc/glenvor/$log" | grep -q "$version" || fail "$log has no entry for $version"
    done
    # Debian 12's flags bring no control-flow protection, so it is not asked for.
    hardening-check --nocfprotection "$root/usr/bin/glenvor" "$root/usr/bin/glenvor-build" ||
      fail "hardening-check"
    # Every tag lintian gives, information included, is one docs/PACKAGING.md explains.
    documented="initial-upload-closes-no-bugs package-contains-documentation-outside-usr-share-doc"
    tags=$(lintian --display-info --pedantic "$deb" 2>/dev/null | awk '/^[EWIPX]: /{print $3}' | sort -u)
    for tag in $tags; do
      [[ " $documented " == *" $tag "* ]] || { lintian --display-info --pedantic "$deb" >&2; fail "lintian: $tag"; }
    done
    ;;
  mime)
    need dpkg-deb
    need update-desktop-database
    need xdg-mime
    [[ -f $deb_a ]] || fail "no package at $deb_a"
    # The package's files as an install leaves them (the desktop database's
    # trigger included), and a control with the entry claiming plain text,
    # which must be found, so a quiet answer means what it should.
    rm -rf "$work/mime"
    mkdir -p "$work/mime/home" "$work/mime/etc-xdg"
    dpkg-deb -x "$deb_a" "$work/mime/root"
    entry=$work/mime/root/usr/share/applications/io.github.glenvor.Glenvor.desktop
    grep -qx 'Exec=glenvor %f' "$entry" || fail "the entry does not take a file: $(grep ^Exec= "$entry")"
    mkdir -p "$work/mime/control/usr/share/applications"
    { cat "$entry"; echo "MimeType=text/plain;"; } >"$work/mime/control/usr/share/applications/${entry##*/}"
    declare -A answer
    for system in root control; do
      update-desktop-database "$work/mime/$system/usr/share/applications"
      answer[$system]=$(env -i PATH="$PATH" HOME="$work/mime/home" XDG_DATA_DIRS="$work/mime/$system/usr/share" \
        XDG_CONFIG_DIRS="$work/mime/etc-xdg" xdg-mime query default text/plain)
    done
    [[ ${answer[control]} == io.github.glenvor.Glenvor.desktop ]] ||
      fail "the control was not found (xdg-mime said '${answer[control]}'): the check proves nothing"
    [[ -z ${answer[root]} ]] || fail "the default application for text/plain is ${answer[root]}"
    ;;
  reproducible)
    [[ -f $deb_a ]] || fail "no package at $deb_a"
    # Elsewhere, at another depth (scripts/package uses no compiler cache).
    deb=$(package_in "$work/second/build-of-the-same")
    cmp "$deb_a" "$deb" || fail "two builds of one source differ (diffoscope $deb_a $deb explains)"
    ;;
  *)
    fail "unknown step $step"
    ;;
esac
echo "$step: ok"
