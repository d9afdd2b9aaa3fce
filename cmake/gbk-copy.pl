# Writes the copy of a UTF-8 C++ source that a compiler without
# -fexec-charset=GBK (Clang, Emscripten) compiles to the same bytes as GCC:
#   perl gbk-copy.pl FROM TO
# In every plain string or character literal ("..." or '...') each character
# beyond ASCII becomes the octal escapes of its GBK bytes, converted by iconv,
# the converter GCC uses. Escapes keep every byte: a raw GBK byte 0x5C, the
# second byte of 乗 and about a hundred others, would be a backslash to the
# compiler. Everything else (comments, and u8"", L"" and the other prefixed
# literals, which GCC does not convert either) is copied unchanged, so the
# copy is still UTF-8 and its lines are the source's lines. A character that
# GBK cannot hold, or one in a plain raw string literal, stops the build.
use strict;
use warnings;

my ($from, $to) = @ARGV;
die "usage: perl gbk-copy.pl FROM TO\n" unless defined $to;

open(my $in, '<:raw', $from) or die "gbk-copy: cannot read $from: $!\n";
my $source = do { local $/; <$in> };
close $in;

# The source cut into pieces: [text] to copy as it is, or [undef, i] for
# $runs[i], a run of characters beyond ASCII in a plain literal.
my @pieces;
my @runs;

# Stops with a message that names the line where the source reached `at`.
sub fail_at {
    my ($at, $message) = @_;
    my $line = 1 + (substr($source, 0, $at) =~ tr/\n//);
    die "gbk-copy: $from:$line: $message\n";
}

while ((pos($source) // 0) < length $source) {
    my $at = pos($source) // 0;
    if ($source =~ /\G(\/\/(?:\\\r?\n|[^\n])*|\/\*.*?\*\/)/gcs) {  # a comment
        push @pieces, [$1];
    } elsif ($source =~ /\G((u8|[uUL])?R"([^(\s]*)\(.*?\)\3")/gcs) {  # a raw string
        fail_at($at, 'a raw string literal holds a character beyond ASCII')
            if !defined $2 && $1 =~ /[\x80-\xFF]/;
        push @pieces, [$1];
    } elsif ($source =~ /\G((?:u8|[uUL])(["'])(?:\\.|(?!\2)[^\\\n])*\2)/gcs) {  # prefixed
        push @pieces, [$1];
    } elsif ($source =~ /\G([0-9](?:[eEpP][+-]|'?[0-9A-Za-z_.])*)/gc) {  # a number: 1'000
        push @pieces, [$1];
    } elsif ($source =~ /\G([A-Za-z_][0-9A-Za-z_]*)/gc) {  # a name
        push @pieces, [$1];
    } elsif ($source =~ /\G(["'])((?:\\.|(?!\1)[^\\\n])*)\1/gcs) {  # a plain literal
        my ($quote, $body) = ($1, $2);
        push @pieces, [$quote];
        for my $part (split /([\x80-\xFF]+)/, $body) {
            if ($part =~ /^[\x80-\xFF]/) {
                push @runs, $part;
                push @pieces, [undef, $#runs];
            } elsif ($part ne '') {
                push @pieces, [$part];
            }
        }
        push @pieces, [$quote];
    } else {
        $source =~ /\G(.)/gcs;
        push @pieces, [$1];
    }
}

# Converts every run at once, one to a line: no GBK byte is a line break.
my @gbk;
if (@runs) {
    open(my $list, '>:raw', "$to.runs") or die "gbk-copy: cannot write $to.runs: $!\n";
    print $list map { "$_\n" } @runs;
    close $list or die "gbk-copy: cannot write $to.runs: $!\n";
    open(my $iconv, '-|:raw', 'iconv', '-f', 'UTF-8', '-t', 'GBK', "$to.runs")
        or die "gbk-copy: cannot run iconv: $!\n";
    my $converted = do { local $/; <$iconv> };
    my $converted_all = close $iconv;
    unlink "$to.runs";
    die "gbk-copy: iconv could not convert a text of $from to GBK\n" unless $converted_all;
    @gbk = split /\n/, $converted;
    die "gbk-copy: iconv gave back " . @gbk . " texts of " . @runs . "\n" unless @gbk == @runs;
}

open(my $out, '>:raw', "$to.new") or die "gbk-copy: cannot write $to.new: $!\n";
for my $piece (@pieces) {
    my ($text, $run) = @$piece;
    print $out defined $text ? $text : join '', map { sprintf '\\%03o', ord } split //, $gbk[$run];
}
close $out or die "gbk-copy: cannot write $to.new: $!\n";
rename "$to.new", $to or die "gbk-copy: cannot write $to: $!\n";
