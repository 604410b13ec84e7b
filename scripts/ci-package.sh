#!/usr/bin/env bash
# Builds the Debian package from a release build of the programs (build-package/) and checks
# it with lintian, which fails the run on any error or warning.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh package
cmake --preset release -B build-package -DQUADRA_WERROR=ON -DQUADRA_BUILD_TESTS=OFF -DQUADRA_BUILD_BENCH=OFF
cmake --build build-package
rm -f build-package/quadra_*.deb
(cd build-package && cpack -G DEB)
lintian --fail-on error,warning build-package/quadra_*.deb
echo "lintian: no error, no warning"
