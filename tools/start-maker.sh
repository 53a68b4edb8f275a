#!/usr/bin/env bash
# Builds Vantrel and starts the screen-saver maker (the configuration dialog).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_BUILD_DIR:-$root/build}"
source "$root/tools/configure-build.sh"
bash "$root/tools/install-deps.sh"
configure_build "$root" "$build"
cmake --build "$build" -j"$(nproc)" --target vantrel vantrel-make vantrel-frames
exec "$build/vantrel" /c "$@"
