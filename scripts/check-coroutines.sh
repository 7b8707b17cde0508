#!/usr/bin/env bash
# Fails when the argument list of a co_await expression builds a temporary:
# GCC 12 destroys such a temporary twice when the coroutine resumes (see
# CONTRIBUTING.md). The check reads the text, not the types, so it finds the
# forms that show in it: a lambda, a string literal (it becomes a QString), a
# value constructed by its type name (`QString()`, `MessageArgs{...}`, a
# `std::` type), a description built by a `...Spec(...)` function, and Qt's
# string-building calls (`QStringLiteral`, `tr`, `.arg`, `.trimmed()`, ...).
# A value returned by some other function it cannot tell from a reference:
# bind those to a named local too. A co_await on the right of || or && or in
# a branch of ?: is refused as well: GCC 12 miscompiles it.
set -euo pipefail
cd "$(dirname "$0")/.."

find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 perl -e '
use strict;
use warnings;

# The forms that build a temporary, each with what the message calls it.
my @forms = (
    [qr/(?:^|[^\w\s)\]>])\s*\[[^\[\]]*\]\s*(?:\(|\{|mutable\b|->)/, "a lambda"],
    [qr/"/, "a string literal"],
    [qr/\bstd::(?!move\b|forward\b|ref\b|cref\b|chrono::)\w+\s*[<({]/, "a std:: value"],
    [qr/(?<![\w.>])(?:\w+::)*[A-Z]\w*\s*(?:<[^<>()]*>)?\s*[({]/, "a value built by its type name"],
    [qr/\b\w*Spec\s*\(/, "a description built in place"],
    [qr/\b(?:QStringLiteral|tr|qsTr)\s*\(/, "a string built in place"],
    [qr/\b[A-Z]\w*::(?:from\w*|number)\s*\(/, "a string built in place"],
    [qr/(?:\.|->)\s*(?:arg|trimmed|simplified|mid|left|right|chopped|toUpper|toLower|toString|join|split)\s*\(/,
        "a string built in place"],
);

my $failed = 0;
for my $file (@ARGV) {
    open my $in, "<", $file or die "$file: $!";
    my $text = do { local $/; <$in> };
    close $in;
    # Comments go; literals keep their quotes but lose their contents, so
    # neither brackets nor semicolons inside them count. Newlines stay.
    $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27}{
        my $m = $&;
        if ($m =~ /^"/) { "\"" . ("_" x (length($m) - 2)) . "\"" }
        elsif ($m =~ /^\x27/) { "0" x length($m) }
        else { (my $blank = $m) =~ s/[^\n]/ /g; $blank }
    }gse;
    # GCC 12 also miscompiles a co_await that is evaluated only on some
    # paths of an expression: the right side of || or &&, a branch of ?:.
    while ($text =~ /(?:\|\||&&|\?)[\s!(]*co_await\b/g) {
        my $line = 1 + (substr($text, 0, pos($text)) =~ tr/\n//);
        print "coroutine check: $file:$line: a co_await evaluated on only some paths of an expression; await it in a statement of its own first\n";
        $failed = 1;
    }
    while ($text =~ /\bco_await\b/g) {
        my $start = pos($text);
        # The awaited expression ends at a ; or , of its own level, or at the
        # bracket that closes around it.
        my ($depth, $end, $open) = (0, $start, -1);
        for (; $end < length $text; ++$end) {
            my $c = substr($text, $end, 1);
            if ($c =~ /[(\[{]/) { $open = $end if $open < 0 && $c ne "["; ++$depth }
            elsif ($c =~ /[)\]}]/) { last if $depth == 0; --$depth }
            elsif (($c eq ";" || $c eq ",") && $depth == 0) { last }
        }
        next if $open < 0;
        # The awaitable itself may be a temporary; what it is given may not.
        my $arguments = substr($text, $open + 1, $end - $open - 1);
        for my $form (@forms) {
            next unless $arguments =~ $form->[0];
            my $line = 1 + (substr($text, 0, $start) =~ tr/\n//);
            print "coroutine check: $file:$line: a co_await argument holds $form->[1]; bind it to a named local first\n";
            $failed = 1;
            last;
        }
    }
}
exit $failed;
' && echo "coroutine check: no co_await argument builds a temporary"
