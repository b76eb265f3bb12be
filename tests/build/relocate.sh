#!/usr/bin/env bash
# The program runs from wherever it is put: a copy with its content, an installed tree, and
# without content it refuses clearly. Usage: relocate.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "$build/relocate.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset NB_CONTENT_DIR
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
fail() { echo "relocate: $*" >&2; exit 1; }

# A copy of the program with its content beside it starts, plays and validates.
mkdir -p "$work/copy"
cp "$build/nightblade" "$work/copy/"
cp -rL "$build/content" "$work/copy/content"
"$work/copy/nightblade" validate >/dev/null || fail "a copied program does not validate its content"
"$work/copy/nightblade" --headless --autoplay --levels 1-1 --seed 1 --data-dir "$work/copy-data" \
    || fail "a copied program does not play"

# An installed tree: bin/ and share/nightblade/content (fonts included).
cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -f "$work/prefix/share/nightblade/content/fonts/DejaVuSans.ttf" ] || fail "the install has no fonts"
"$work/prefix/bin/nightblade" --headless --autoplay --levels 1-1 --seed 1 --data-dir "$work/prefix-data" \
    || fail "an installed program does not play"

# The program alone: no content anywhere it looks. It must say so, not pass or crash.
mkdir -p "$work/alone" "$work/empty"
cp "$build/nightblade" "$work/alone/"
if out=$("$work/alone/nightblade" validate 2>&1); then fail "validate without content passed: $out"; fi
grep -q "nothing to check" <<<"$out" || fail "validate without content says: $out"
if out=$("$work/alone/nightblade" --headless --seconds 1 --data-dir "$work/alone-data" 2>&1); then
    fail "the program started without content"
fi
grep -q "no content folder found" <<<"$out" || fail "the program without content says: $out"
if out=$("$work/copy/nightblade" validate --content "$work/empty" 2>&1); then
    fail "validate of an empty folder passed: $out"
fi
echo "relocate: copied, installed and content-less runs behave"
