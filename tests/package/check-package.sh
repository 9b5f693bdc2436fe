#!/usr/bin/env bash
# The Debian package of a build: its control fields; that it holds every file `cmake --install`
# puts in place (man pages compressed) and those a user needs by name; that the packed programs
# still work (version record, PDF module, desktop entry naming /usr/bin); and that lintian finds
# no error (its warnings are shown). Reuses the build: nothing is compiled.
# Usage: check-package.sh BUILD_DIR VERSION MAINTAINER HOMEPAGE PDF_MODULE_FROM_BIN
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2 maintainer=$3 homepage=$4 pdf_module=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The package, made in a folder of this test's own.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    exit 1
fi
deb=$(echo "$work"/out/quenvik_"$version"_*.deb)
[[ -f $deb ]] || { ls "$work/out" >&2; echo "FAIL: no quenvik_${version}_ARCH.deb" >&2; exit 1; }
[[ $(basename "$deb") == "quenvik_${version}_$(dpkg --print-architecture).deb" ]] || fail "package name $(basename "$deb")"
dpkg-deb -I "$deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { [[ $(field "$1") == "$2" ]] || fail "$1 is '$(field "$1")', not '$2'"; }
expect_field Package quenvik
expect_field Version "$version"
expect_field Architecture "$(dpkg --print-architecture)"
expect_field Section utils
expect_field Maintainer "$maintainer"
expect_field Homepage "$homepage"
[[ $(field Description | head -n 1) == "tell whether a disk or directory tree is unchanged" ]] || fail "Description's summary"
(( $(field Description | wc -l) > 5 )) || fail "Description has no long text"
# The libraries' packages come from the binaries (shlibdeps); the font and Qt's translations are
# named by hand.
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libx11-6 libicu fonts-liberation \
    qt6-translations-l10n; do
    [[ ", $(field Depends)" == *", $dependency"* ]] || fail "Depends lacks $dependency: $(field Depends)"
done

# The file list: exactly what the installation puts in place, plus Debian's own files.
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/installed" && find . ! -type d | sed -e 's|^\.||' -e 's|^\(/usr/share/man/man[0-9]/.*\)$|\1.gz|' | sort) \
    >"$work/installed.list"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\.||' | grep -v '^/usr/share/doc/quenvik/' | sort \
    >"$work/packaged.list"
diff -u "$work/installed.list" "$work/packaged.list" || fail "the package's files differ from the installation's"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||' >"$work/all.list"
id=org.quenvik.Quenvik
for file in /usr/bin/quenvik /usr/bin/quenvik-verify "/usr/bin/$pdf_module" \
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/$id.png /usr/share/icons/hicolor/scalable/apps/$id.svg \
    /usr/share/man/man1/quenvik.1.gz /usr/share/man/man1/quenvik-verify.1.gz /usr/share/quenvik/quenvik.md \
    /usr/share/bash-completion/completions/quenvik-verify \
    /usr/share/doc/quenvik/copyright /usr/share/doc/quenvik/changelog.gz; do
    file=$(realpath -m "$file")
    grep -qxF "$file" "$work/all.list" || fail "the package lacks $file"
done

# The packed programs: stripped, the tool keeps its version record and finds its PDF module;
# the desktop entry starts the installed program and names it in German too, as the metainfo and
# the MIME type do.
dpkg-deb -x "$deb" "$work/root"
tool="$work/root/usr/bin/quenvik-verify"
"$tool" --version | grep -qxF "quenvik-verify (Quenvik) $version" || fail "the packed tool's --version: $("$tool" --version)"
mkdir -p "$work/tree" && echo data >"$work/tree/file"
"$tool" --pdf "$work/report.pdf" "$work/tree" >/dev/null && [[ -s $work/report.pdf ]] || fail "the packed tool wrote no report"
entry="$work/root/usr/share/applications/$id.desktop"
grep -qx 'Exec=/usr/bin/quenvik %f' "$entry" || fail "the desktop entry's Exec line: $(grep ^Exec "$entry")"
grep -q '^GenericName\[de\]=' "$entry" || fail "the desktop entry has no German name"
grep -q 'xml:lang="de"' "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo has no German summary"
grep -q '<comment xml:lang="de">' "$work/root/usr/share/mime/packages/$id.xml" || fail "the MIME type has no German comment"

# lintian: errors fail, warnings are shown.
if command -v lintian >/dev/null; then
    lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
    echo "lintian:"
    sed 's/^/  /' "$work/lintian.log"
    grep -q '^E:' "$work/lintian.log" && fail "lintian reports errors"
else
    echo "NOTE: lintian is not installed; the package was not checked by it"
fi

(( failures == 0 )) || exit 1
echo "package $(basename "$deb"): fine"
