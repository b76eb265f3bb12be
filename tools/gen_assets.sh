#!/usr/bin/env bash
# Rebuilds the art and sound generators and regenerates content/art and content/audio.
# Usage: tools/gen_assets.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/assets}"
cmake -S "$root" -B "$build" -G Ninja -DNB_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target nb_artgen nb_sfxgen
"$build/tools/artgen/nb_artgen" "$root/content/art"
"$build/tools/sfxgen/nb_sfxgen" "$root/content/audio"
du -sh "$root/content/art" "$root/content/audio"
