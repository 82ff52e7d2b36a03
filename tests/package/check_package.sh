#!/usr/bin/env bash
# Builds the Debian package of a finished build and checks it as it will be
# installed:
#   tests/package/check_package.sh BUILD_DIR
# The package is unpacked into a scratch root (removed at the end), whose
# feedbib must print the project's version, whose manual page man must find
# and render without a warning, and whose completions must work; the
# package must hold every installed file, carry its computed library
# dependencies, and lintian must report no error on it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: check_package.sh BUILD_DIR}")

failures=0
fail() {
    echo "package check: $*" >&2
    failures=$((failures + 1))
}

# The version CMake gave the package, from the project version.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
if [ -z "$version" ]; then
    echo "package check: no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake" >&2
    exit 1
fi
deb="$build/feedbib_${version}_$(dpkg --print-architecture).deb"

rm -f "$deb"
if ! (cd "$build" && cpack -G DEB) > "$build/cpack.log" 2>&1; then
    cat "$build/cpack.log" >&2
    echo "package check: cpack failed" >&2
    exit 1
fi
if [ ! -f "$deb" ]; then
    cat "$build/cpack.log" >&2
    echo "package check: cpack did not write $deb" >&2
    exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg -x "$deb" "$root"

# The control fields: the version, and library dependencies that
# dpkg-shlibdeps found in the binary.
if [ "$(dpkg-deb -f "$deb" Version)" != "$version" ]; then
    fail "the package's version is '$(dpkg-deb -f "$deb" Version)', not $version"
fi
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
# Every library the binary names (NEEDED), through the package that holds
# it on this machine, must be among them.
needed=$(objdump -p "$root/usr/bin/feedbib" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$needed" ] || fail "objdump finds no library that feedbib needs"
for soname in $needed; do
    path=$(ldd "$root/usr/bin/feedbib" | awk -v name="$soname" '$1 == name && $2 == "=>" { print $3 }')
    owner=
    for candidate in "$path" "/usr$path" "${path#/usr}"; do
        owner=$(dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) || owner=
        [ -z "$owner" ] || break
    done
    if [ -z "$owner" ]; then
        fail "no package holds $soname ('$path'), which feedbib needs"
    elif ! grep -qxF -- "$owner" <<<"$depends_names"; then
        fail "Depends ('$depends') names no $owner, which holds $soname"
    fi
done

# The binary.
got=$("$root/usr/bin/feedbib" --version) || fail "feedbib --version failed"
if [ "$got" != "feedbib $version" ]; then
    fail "feedbib --version prints '$got', not 'feedbib $version'"
fi

# The manual page: found from the scratch root, rendered without a warning,
# with the project's version in its footer.
page=$(MANPATH="$root/usr/share/man" man -w feedbib) || fail "man -w does not find feedbib"
if [ "$page" != "$root/usr/share/man/man1/feedbib.1.gz" ]; then
    fail "man -w finds '$page'"
fi
if ! MANPATH="$root/usr/share/man" MANWIDTH=80 man --warnings feedbib > "$scratch/page.txt" 2> "$scratch/page.err"; then
    fail "man feedbib failed: $(cat "$scratch/page.err")"
fi
if [ -s "$scratch/page.err" ]; then
    fail "man feedbib warns: $(cat "$scratch/page.err")"
fi
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "$heading" "$scratch/page.txt" || fail "the manual page has no $heading section"
done
if ! tail -n 1 "$scratch/page.txt" | grep -q "^feedbib $version "; then
    fail "the manual page's footer is '$(tail -n 1 "$scratch/page.txt")', without 'feedbib $version'"
fi

# The changelog's latest entry is the version packaged.
zcat "$root/usr/share/doc/feedbib/changelog.gz" > "$scratch/changelog"
logged=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
if [ "$logged" != "$version" ]; then
    fail "the latest entry of packaging/debian/changelog is $logged, not $version: add one for $version"
fi

# The file list.
dpkg -c "$deb" | awk '{ print $NF }' > "$scratch/files"
for file in ./usr/bin/feedbib ./usr/share/man/man1/feedbib.1.gz \
    ./usr/share/bash-completion/completions/feedbib ./usr/share/zsh/vendor-completions/_feedbib \
    ./usr/share/doc/feedbib/copyright ./usr/share/doc/feedbib/changelog.gz; do
    grep -qx -- "$file" "$scratch/files" || fail "the package does not hold $file"
done

"$here/check_completion.sh" "$root/usr/share" || fail "the completions do not work"

# lintian, shown whole; any error fails the check.
lintian_status=0
lintian --display-info "$deb" > "$scratch/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$scratch/lintian.txt" | sed 's/^/lintian: /' || true
if grep -q '^E: ' "$scratch/lintian.txt"; then
    fail "lintian reports errors"
elif [ $lintian_status -ne 0 ]; then
    fail "lintian failed with status $lintian_status"
fi

if [ $failures -ne 0 ]; then
    echo "package check: $failures problems with $(basename "$deb")" >&2
    exit 1
fi
echo "package check: $(basename "$deb") installs feedbib $version, its manual page and completions; lintian reports no error"
