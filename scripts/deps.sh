#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fuzzers need, when missing.
# Usage: deps.sh [SET ...]; the sets below add the Windows cross build or the package checks.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libbenchmark-dev
    libfast-float-dev libfmt-dev libdouble-conversion-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    fonts-liberation
    xvfb dbus at-spi2-core python3-pyatspi
    clang clang-format
    appstream desktop-file-utils
    dpkg-dev man-db groff-base
    gdb lldb python3-lldb-14
)

# Sets that only some runs need, named as arguments: `bash scripts/deps.sh windows-cross`.
declare -A extra_sets=(
    [windows-cross]="g++-mingw-w64-x86-64-posix googletest wine wine64"
    [package]="lintian"
)
for set in "$@"; do
    [[ -n ${extra_sets[$set]:-} ]] || { echo "deps.sh: no package set $set" >&2; exit 2; }
    read -ra more <<<"${extra_sets[$set]}"
    packages+=("${more[@]}")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Another install running on the machine holds dpkg's lock: wait for it.
wait_lock=(-o DPkg::Lock::Timeout=600)
updated=0

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    if ((!updated)); then
        "${sudo_cmd[@]}" apt-get "${wait_lock[@]}" update -qq
        updated=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${wait_lock[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"

# libFuzzer and the sanitizer runtimes come in a package named after clang's major version,
# so it follows the clang that is installed.
clang_major=$(clang -dumpversion | cut -d. -f1)
install_missing "libclang-rt-${clang_major}-dev"
