#!/usr/bin/env bash
# Builds the Debian package of a build folder into a scratch folder, unpacks it there with
# dpkg-deb -x (nothing is installed on the system) and checks its fields, its files and the
# unpacked quadra-cli.
# Usage: deb_check.sh BUILD_DIR WORK_DIR VERSION WITH_APP(ON|OFF)
set -euo pipefail
build=$1 work=$2 version=$3 with_app=$4

rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) || {
    cat "$work/cpack.log"
    exit 1
}
arch=$(dpkg --print-architecture)
deb=$work/quadra_${version}_${arch}.deb
[[ -f $deb ]] || { echo "no $deb"; ls "$work"; exit 1; }

status=0
fail() {
    echo "$*"
    status=1
}

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == quadra ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ -n $(field Section) ]] || fail "no Section"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ $(field Description) == *$'\n'* ]] || fail "no long description"
depends=$(field Depends)
[[ $depends == *libc6* && $depends == *libstdc++6* ]] || fail "Depends not derived: $depends"
if [[ $with_app == ON && ($depends != *libqt6widgets6* || $depends != *qt6-translations-l10n*) ]]; then
    fail "Depends lacks Qt or its French texts: $depends"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
files=(
    usr/bin/quadra-cli
    usr/share/man/man1/quadra-cli.1.gz
    usr/share/bash-completion/completions/quadra-cli
    usr/share/doc/quadra/copyright
    usr/share/doc/quadra/changelog.gz
    usr/share/quadra/quadra_debug.py
    usr/share/quadra/gdb/quadra.py
    usr/share/quadra/lldb/quadra.py
)
if [[ $with_app == ON ]]; then
    files+=(
        usr/bin/quadra
        usr/share/man/man1/quadra.1.gz
        usr/share/applications/io.github.quadra.Quadra.desktop
        usr/share/metainfo/io.github.quadra.Quadra.metainfo.xml
        usr/share/icons/hicolor/32x32/apps/io.github.quadra.Quadra.png
        usr/share/icons/hicolor/scalable/apps/io.github.quadra.Quadra.svg
    )
fi
for file in "${files[@]}"; do
    [[ -e $root/$file ]] || fail "not in the package: $file"
done

# The debuggers' scripts are read, not run: no execute bit.
for script in "$root"/usr/share/quadra/quadra_debug.py "$root"/usr/share/quadra/*/quadra.py; do
    [[ $(stat -c %a "$script") == 644 ]] || fail "$script has mode $(stat -c %a "$script")"
done

cli=$root/usr/bin/quadra-cli
[[ $("$cli" --version) == "quadra-cli $version" ]] || fail "unpacked quadra-cli --version"
out=$(printf '255\r\n' | "$cli" --format json) || fail "unpacked quadra-cli exited $?"
[[ $out == *'"hex": "00000000000000FF"'* ]] || fail "unpacked quadra-cli printed: $out"
zcat "$root/usr/share/man/man1/quadra-cli.1.gz" | grep -q '^\.SH OPTIONS' ||
    fail "the packaged manual page has no OPTIONS"
exit $status
