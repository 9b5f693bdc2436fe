#!/usr/bin/env bash
# The Debian packages of a build, quenvik-verify (the terminal tool alone) and quenvik (the window,
# with the PDF module): their control fields; that together they hold every file `cmake --install`
# puts in place, each package its component's (man pages compressed), and those a user needs by
# name; that the tool needs no Qt and no window system, and on its own says which package its
# --pdf needs; that the packed programs still work (version record, PDF module, desktop entry
# naming /usr/bin); and what lintian says: no error, and for a build with the distribution's flags
# (scripts/package.sh) no warning either, pedantic and informational tags shown. Reuses the build:
# nothing is compiled.
# Usage: check-package.sh BUILD_DIR VERSION MAINTAINER HOMEPAGE PDF_MODULE_FROM_BIN DISTRIBUTION_FLAGS(ON|OFF)
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2 maintainer=$3 homepage=$4 pdf_module=$5 distribution_flags=$6
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The packages, made in a folder of this test's own.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    exit 1
fi
tool_deb="$work/out/quenvik-verify_${version}_$arch.deb"
window_deb="$work/out/quenvik_${version}_$arch.deb"
for deb in "$tool_deb" "$window_deb"; do
    [[ -f $deb ]] || { ls "$work/out" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }
    dpkg-deb -I "$deb"
done

# Control fields.
field() { dpkg-deb -f "$1" "$2"; }
expect_field() { [[ $(field "$1" "$2") == "$3" ]] || fail "$(basename "$1"): $2 is '$(field "$1" "$2")', not '$3'"; }
depends_on() { [[ ", $(field "$1" Depends)" == *", $2"* ]]; }
for deb in "$tool_deb" "$window_deb"; do
    expect_field "$deb" Version "$version"
    expect_field "$deb" Architecture "$arch"
    expect_field "$deb" Section utils
    expect_field "$deb" Maintainer "$maintainer"
    expect_field "$deb" Homepage "$homepage"
    (( $(field "$deb" Description | wc -l) > 5 )) || fail "$(basename "$deb"): the Description has no long text"
done
expect_field "$tool_deb" Package quenvik-verify
expect_field "$window_deb" Package quenvik
[[ $(field "$tool_deb" Description | head -n 1) == "tell from a terminal whether a directory tree is unchanged" ]] ||
    fail "the tool's summary: $(field "$tool_deb" Description | head -n 1)"
[[ $(field "$window_deb" Description | head -n 1) == "tell whether a disk or directory tree is unchanged" ]] ||
    fail "the window's summary: $(field "$window_deb" Description | head -n 1)"
# The libraries' packages come from the binaries (shlibdeps); the tool's package, the font and
# Qt's translations are named by hand. The tool pulls in nothing of Qt or X11.
for dependency in libc6 libstdc++6 libicu libssl; do
    depends_on "$tool_deb" "$dependency" || fail "the tool's Depends lacks $dependency: $(field "$tool_deb" Depends)"
done
for dependency in libqt6 libx11 libxcb fonts-liberation qt6-translations-l10n quenvik; do
    depends_on "$tool_deb" "$dependency" && fail "the tool depends on $dependency: $(field "$tool_deb" Depends)"
done
for dependency in "quenvik-verify (= $version)" libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libx11-6 \
    fonts-liberation qt6-translations-l10n; do
    depends_on "$window_deb" "$dependency" || fail "the window's Depends lacks $dependency: $(field "$window_deb" Depends)"
done
# The tool moved out of the package quenvik of earlier versions.
expect_field "$tool_deb" Replaces "quenvik (<< $version)"
expect_field "$tool_deb" Breaks "quenvik (<< $version)"

# The file lists: exactly what the installation of each component puts in place, plus Debian's
# own files.
listed() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\.||'; }
for pair in "verify:$tool_deb:quenvik-verify" "window:$window_deb:quenvik"; do
    IFS=: read -r component deb package <<<"$pair"
    DESTDIR="$work/installed-$component" cmake --install "$build" --prefix /usr --component "$component" >/dev/null
    (cd "$work/installed-$component" && find . ! -type d | sed -e 's|^\.||' -e 's|^\(/usr/share/man/man[0-9]/.*\)$|\1.gz|' |
        sort) >"$work/installed.list"
    listed "$deb" | grep -vxF -e "/usr/share/doc/$package/copyright" -e "/usr/share/doc/$package/changelog.gz" | sort \
        >"$work/packaged.list"
    diff -u "$work/installed.list" "$work/packaged.list" || fail "$package's files differ from the installation of $component"
done
DESTDIR="$work/installed-all" cmake --install "$build" --prefix /usr >/dev/null
(( $(find "$work/installed-all" ! -type d | wc -l) == $(find "$work"/installed-{verify,window} ! -type d | wc -l) )) ||
    fail "a file the installation puts in place belongs to neither package"
id=org.quenvik.Quenvik
expect_files() {
    local deb=$1 file
    shift
    for file in "$@"; do
        file=$(realpath -m "$file")
        dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||' | grep -qxF "$file" || fail "$(basename "$deb") lacks $file"
    done
}
expect_files "$tool_deb" /usr/bin/quenvik-verify /usr/share/man/man1/quenvik-verify.1.gz \
    /usr/share/bash-completion/completions/quenvik-verify \
    /usr/share/doc/quenvik-verify/copyright /usr/share/doc/quenvik-verify/changelog.gz
expect_files "$window_deb" /usr/bin/quenvik "/usr/bin/$pdf_module" \
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/$id.png /usr/share/icons/hicolor/scalable/apps/$id.svg \
    /usr/share/man/man1/quenvik.1.gz /usr/share/doc/quenvik/quenvik.md /usr/share/doc/quenvik/quenvik.de.md \
    /usr/share/doc/quenvik/copyright /usr/share/doc/quenvik/changelog.gz

# The tool's package alone, as on a server: nothing of Qt or X11 linked, its version record
# kept, its run works, and --pdf names the package that brings the PDF module.
dpkg-deb -x "$tool_deb" "$work/server"
tool="$work/server/usr/bin/quenvik-verify"
needed=$(readelf -d "$tool" | grep NEEDED)
for library in libQt6 libX11 libxcb libGL; do
    [[ $needed == *"$library"* ]] && fail "the tool links $library: $needed"
done
"$tool" --version | grep -qxF "quenvik-verify (Quenvik) $version" || fail "the packed tool's --version: $("$tool" --version)"
mkdir -p "$work/tree" && echo data >"$work/tree/file"
"$tool" "$work/tree" >/dev/null || fail "the packed tool's run"
status=0
"$tool" --pdf "$work/alone.pdf" "$work/tree" >/dev/null 2>"$work/alone.err" || status=$?
(( status == 2 )) || fail "the tool alone, --pdf: status $status"
grep -qF "it comes with the package quenvik" "$work/alone.err" || fail "the tool alone, --pdf: $(cat "$work/alone.err")"
[[ -e $work/alone.pdf ]] && fail "the tool alone wrote a report"

# Both packages: the tool finds the PDF module; the desktop entry starts the installed program and
# names it in German too, as the metainfo and the MIME type do.
dpkg-deb -x "$tool_deb" "$work/root"
dpkg-deb -x "$window_deb" "$work/root"
"$work/root/usr/bin/quenvik-verify" --pdf "$work/report.pdf" "$work/tree" >/dev/null && [[ -s $work/report.pdf ]] ||
    fail "the packed tool wrote no report"
entry="$work/root/usr/share/applications/$id.desktop"
grep -qx 'Exec=/usr/bin/quenvik %f' "$entry" || fail "the desktop entry's Exec line: $(grep ^Exec "$entry")"
grep -q '^GenericName\[de\]=' "$entry" || fail "the desktop entry has no German name"
grep -q 'xml:lang="de"' "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo has no German summary"
grep -q '<comment xml:lang="de">' "$work/root/usr/share/mime/packages/$id.xml" || fail "the MIME type has no German comment"

# Built with the distribution's flags: every binary with RELRO and immediate binding (lintian's
# hardening tags, checked here too where lintian is missing).
if [[ $distribution_flags == ON ]]; then
    for binary in "$work/root/usr/bin/quenvik" "$work/root/usr/bin/quenvik-verify" "$work/root/usr/bin/$pdf_module"; do
        readelf -lW "$binary" | grep -q GNU_RELRO || fail "$(basename "$binary") has no RELRO"
        readelf -dW "$binary" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "$(basename "$binary") is not bound at once"
    done
fi

# lintian: errors fail; warnings too for a build with the distribution's flags (a development
# build lacks the hardening on purpose); the rest is shown.
if command -v lintian >/dev/null; then
    lintian --allow-root -I --pedantic --tag-display-limit 0 "$tool_deb" "$window_deb" >"$work/lintian.log" 2>&1 || true
    echo "lintian:"
    sed 's/^/  /' "$work/lintian.log"
    grep -q '^E:' "$work/lintian.log" && fail "lintian reports errors"
    if [[ $distribution_flags == ON ]]; then
        grep -q '^W:' "$work/lintian.log" && fail "lintian reports warnings"
    fi
else
    echo "NOTE: lintian is not installed; the packages were not checked by it"
fi

(( failures == 0 )) || exit 1
echo "packages $(basename "$tool_deb") and $(basename "$window_deb"): fine"
