#!/usr/bin/env bash
# House rules that a compiler does not check:
#  - only src/ui/shell and src/entry include SDL, GL or X headers;
#  - nlohmann/json.hpp stays out of headers outside src/record;
#  - no file includes a header of a higher module group, and the concept
#    folders of a toolkit group include one another one way only;
#  - stand-ins are marked one way, and listed with their owners.
set -uo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
fail=0

bad=$(grep -rlE '#\s*include\s*[<"](SDL2?/|SDL\.h|GLES|EGL/|GL/|KHR/|X11/)' src tests bench fuzz 2>/dev/null \
  | grep -vE '^(src|tests)/ui/shell/|^src/entry/|^bench/support/shell/|^bench/(.*/)?shell_[^/]*$' || true)
if [ -n "$bad" ]; then echo "SDL, GL or X included outside the shell:"; echo "$bad"; fail=1; fi

bad=$(grep -rlE '#\s*include\s*[<"]nlohmann/json' src --include='*.hpp' 2>/dev/null | grep -v '^src/core/record/' || true)
if [ -n "$bad" ]; then echo "nlohmann/json.hpp in a header outside src/core/record:"; echo "$bad"; fail=1; fi

# Module groups, bottom first, in the order CMakeLists.txt declares them (the
# one table of allowed directions); each group is one folder, src/<folder>.
# A file belongs to the group whose folder holds it: under src/, tests/ (which
# mirrors src/) or tests/support/; files directly in tests/support to the
# lowest group; bench/ and fuzz/ (some targets cover the interface) to the
# top. Quoted includes resolve beside the file, then under src/, then under
# tests/, then from the top (bench/ and fuzz/ name their helpers so).
upward=$(perl - <<'PERL'
use strict; use warnings;
open my $cm, '<', 'CMakeLists.txt' or die "no CMakeLists.txt\n";
my $text = do { local $/; <$cm> };
# Groups of the libFuzzer build alone (after else()) are no layer of the program.
$text =~ s/^\s*else\(\).*?^\s*endif\(\)//msg;
my (@groups, @folder);
while ($text =~ /^\s*morvek_group\(\s*(\S+)\s+DIRS\s+([^\s)]+)/mg) {
    push @groups, $1;
    push @folder, $2;
}
die "no module groups in CMakeLists.txt\n" unless @groups;
sub group_of {
    my ($p) = @_;
    return 0 if $p =~ m{^tests/support/[^/]+$};
    return $#groups if $p =~ m{^(bench|fuzz)/};
    $p =~ s{^(src|tests/support|tests)/}{} or return undef;
    my ($best, $len) = (undef, -1);
    for my $i (0 .. $#groups) {
        my $f = $folder[$i];
        if (index($p, "$f/") == 0 && length($f) > $len) { ($best, $len) = ($i, length $f) }
    }
    return $best;
}
# The toolkit's groups (src/ui/kit/<group>) share one test binary, so a test
# there may include any of them; their sources may not reach up.
sub kit { my ($i) = @_; return $folder[$i] =~ m{^ui/kit/} }
# The concept folder of a source file of a group: the folder just below the
# group's own.
sub concept {
    my ($p, $g) = @_;
    return undef unless $p =~ m{^src/\Q$folder[$g]\E/([^/]+)/};
    return $1;
}
my %uses;  # group -> concept -> concept -> first file and include
my @files = split /\n/, `find src tests bench fuzz -type f \\( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.c' \\) | sort`;
for my $f (@files) {
    my $g = group_of($f);
    next unless defined $g;
    open my $fh, '<', $f or next;
    (my $dir = $f) =~ s{/[^/]*$}{};
    my $from = concept($f, $g);
    while (<$fh>) {
        next unless /^\s*#\s*include\s*"([^"]+)"/;
        my $inc = $1;
        my ($target) = grep { -f } ("$dir/$inc", "src/$inc", "tests/$inc", $inc);
        next unless defined $target;
        1 while $target =~ s{[^/]+/\.\./}{};
        my $h = group_of($target);
        next unless defined $h;
        next if $f =~ m{^tests/} && kit($g) && kit($h);
        print "$f $inc ($groups[$g] -> $groups[$h])\n" if $h > $g;
        if ($h == $g && defined $from) {
            my $to = concept($target, $g);
            $uses{$g}{$from}{$to} //= "$f $inc" if defined $to && $to ne $from;
        }
    }
}
# Within a toolkit group, the concept folders' includes run one way: a cycle
# is named by its folders and one include of each step.
for my $g (sort { $a <=> $b } keys %uses) {
    next unless kit($g);
    my $e = $uses{$g};
    my (%index, %low, @stack, %on, $n);
    my $visit;
    $visit = sub {
        my ($v) = @_;
        $index{$v} = $low{$v} = $n++;
        push @stack, $v; $on{$v} = 1;
        for my $w (sort keys %{ $e->{$v} // {} }) {
            if (!defined $index{$w}) { $visit->($w); $low{$v} = $low{$w} if $low{$w} < $low{$v} }
            elsif ($on{$w}) { $low{$v} = $index{$w} if $index{$w} < $low{$v} }
        }
        if ($low{$v} == $index{$v}) {
            my @comp;
            while (1) { my $w = pop @stack; $on{$w} = 0; push @comp, $w; last if $w eq $v }
            if (@comp > 1) {
                my %in = map { $_ => 1 } @comp;
                print "a cycle in $groups[$g]: ", join(' ', sort @comp), "\n";
                for my $a (sort @comp) {
                    for my $b (sort keys %{ $e->{$a} }) { print "  $a -> $b: $e->{$a}{$b}\n" if $in{$b} }
                }
            }
        }
    };
    for my $v (sort keys %$e) { $visit->($v) unless defined $index{$v} }
}
PERL
)
bad=$(printf '%s\n' "$upward" | grep -v '^$' || true)
if [ -n "$bad" ]; then echo "includes of a higher module group, or folders of a toolkit group that include each other:"; echo "$bad"; fail=1; fi
# Stand-ins: each is marked by one line, either the file's first line or the
# line just above the stand-in function or type, reading
#   // Stand-in for <owner namespace>: <what is real and what is a placeholder>.
# The list goes to the output so the owners find theirs; any other mention of
# a stand-in in src/ fails.
stand_in='^// Stand-in for [a-z][a-z0-9_]*(::[a-z][a-z0-9_]*)*: [^ ].*\.$'
listed=$(grep -rnE "$stand_in" src 2>/dev/null | sort -t: -k1,1 -k2,2n || true)
if [ -n "$listed" ]; then
  echo "stand-ins:"
  printf '%s\n' "$listed" | sed -E 's|^([^:]*):([0-9]*):// Stand-in for ([^:]*(::[^:]*)*): .*|  \3  \1:\2|'
fi
bad=$(grep -rniE 'stand-in' src 2>/dev/null | grep -vE "^[^:]*:[0-9]*:${stand_in#^}" || true)
# A marker below line 1 stands just above code, not inside a comment block.
while IFS=: read -r file line _; do
  [ -n "$file" ] && [ "$line" -gt 1 ] || continue
  next=$(sed -n "$((line + 1))p" "$file")
  case "$next" in
    ''|'//'*) bad+=$'\n'"$file:$line: not on the first line nor just above code" ;;
  esac
done <<< "$listed"
bad=$(printf '%s' "$bad" | sed '/^$/d')
if [ -n "$bad" ]; then
  echo "stand-in marked in another form (want \"// Stand-in for <owner namespace>: <what is real>.\" on the first line or just above the stand-in):"
  echo "$bad"
  fail=1
fi

if [ $fail -eq 0 ]; then echo "layout rules hold"; fi
exit $fail
