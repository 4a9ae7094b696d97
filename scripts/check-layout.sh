#!/usr/bin/env bash
# House rules that a compiler does not check:
#  - only src/ui/shell and src/main include SDL or GL headers;
#  - nlohmann/json.hpp stays out of headers outside src/record;
#  - no file includes a header of a higher module group.
set -uo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
fail=0

bad=$(grep -rlE '#\s*include\s*[<"](SDL2?/|SDL\.h|GLES|EGL/|GL/|KHR/)' src tests bench fuzz 2>/dev/null \
  | grep -vE '^(src|tests)/ui/shell/|^src/main/|^bench/shell' || true)
if [ -n "$bad" ]; then echo "SDL or GL included outside the shell:"; echo "$bad"; fail=1; fi

bad=$(grep -rlE '#\s*include\s*[<"]nlohmann/json' src --include='*.hpp' 2>/dev/null | grep -v '^src/record/' || true)
if [ -n "$bad" ]; then echo "nlohmann/json.hpp in a header outside src/record:"; echo "$bad"; fail=1; fi

# Module groups, bottom first, as CMakeLists.txt declares them (the one table
# of allowed directions). A file in src/<dir> or tests/<dir> belongs to the
# group owning <dir>; tests/support/<dir> likewise, tests/support itself to
# the lowest; fuzz/ to the network group (the libFuzzer build's top); bench/
# to the top. Quoted includes resolve beside the file, then under src/, then
# under tests/.
upward=$(perl - <<'PERL'
use strict; use warnings;
open my $cm, '<', 'CMakeLists.txt' or die "no CMakeLists.txt\n";
my $text = do { local $/; <$cm> };
my (@groups, %dir_group);
while ($text =~ /^\s*morvek_group\(\s*(\S+)(.*?)\)/msg) {
    my ($name, $args) = ($1, $2);
    $args =~ s/#[^\n]*//g;
    my $mode = '';
    push @groups, $name;
    for my $w (split ' ', $args) {
        if ($w =~ /^(DIRS|EXCLUDE|LIBS)$/) { $mode = $w; next }
        $dir_group{$w} = $#groups if $mode eq 'DIRS';
    }
}
my %index = map { $groups[$_] => $_ } 0 .. $#groups;
sub group_of {
    my ($p) = @_;
    return 0 if $p =~ m{^tests/support/[^/]+$};
    return $index{morvek_net} if $p =~ m{^fuzz/};
    return $#groups if $p =~ m{^bench/};
    $p =~ s{^(src|tests/support|tests)/}{} or return undef;
    my @parts = split m{/}, $p;
    pop @parts;
    while (@parts) {
        my $d = join '/', @parts;
        return $dir_group{$d} if exists $dir_group{$d};
        pop @parts;
    }
    return undef;
}
my @files = split /\n/, `find src tests bench fuzz -type f \\( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.c' \\) | sort`;
for my $f (@files) {
    my $g = group_of($f);
    next unless defined $g;
    open my $fh, '<', $f or next;
    (my $dir = $f) =~ s{/[^/]*$}{};
    while (<$fh>) {
        next unless /^\s*#\s*include\s*"([^"]+)"/;
        my $inc = $1;
        my ($target) = grep { -f } ("$dir/$inc", "src/$inc", "tests/$inc");
        next unless defined $target;
        1 while $target =~ s{[^/]+/\.\./}{};
        my $h = group_of($target);
        print "$f $inc ($groups[$g] -> $groups[$h])\n" if defined $h && $h > $g;
    }
}
PERL
)
# TEMPORARY: the upward includes that the other branches of this change
# remove. Delete this list (and the link escape in CMakeLists.txt) once they
# are merged; an entry here that no longer occurs is reported too.
known_upward='
src/diag/init.cpp qm/install/names.hpp
src/diag/panic.cpp telemetry/crash.hpp
src/diag/panic.cpp telemetry/native.hpp
src/diag/switches.cpp qm/text.hpp
src/platform/env.cpp qm/text.hpp
src/search/search.cpp qm/text.hpp
src/search/unicode.cpp qm/text.hpp
src/transfer/transfer.cpp qm/install/names.hpp
src/qm/install/install.cpp hub/local_dir.hpp
src/qm/install/install.cpp hub/mods/active.hpp
src/qm/integrity/check.cpp update/sha256.hpp
tests/diag/panic_test.cpp telemetry/crash.hpp
tests/diag/panic_test.cpp telemetry/native.hpp
'
known=$(printf '%s\n' "$upward" | grep -v '^$' | while read -r f inc rest; do
  if printf '%s\n' "$known_upward" | grep -qxF "$f $inc"; then printf '%s %s %s\n' "$f" "$inc" "$rest"; fi
done)
bad=$(printf '%s\n' "$upward" | grep -v '^$' | while read -r f inc rest; do
  if ! printf '%s\n' "$known_upward" | grep -qxF "$f $inc"; then printf '%s %s %s\n' "$f" "$inc" "$rest"; fi
done)
stale=$(printf '%s\n' "$known_upward" | grep -v '^$' | while read -r f inc; do
  if ! printf '%s\n' "$upward" | grep -q "^$f $inc "; then printf '%s %s\n' "$f" "$inc"; fi
done)
if [ -n "$known" ]; then echo "known upward includes, allowed for now:"; echo "$known"; fi
if [ -n "$stale" ]; then echo "allowed upward includes that no longer occur (delete them from the list):"; echo "$stale"; fail=1; fi
if [ -n "$bad" ]; then echo "includes of a higher module group:"; echo "$bad"; fail=1; fi

if [ $fail -eq 0 ]; then echo "layout rules hold"; fi
exit $fail
