#!/usr/bin/perl
# Doxygen's input filter for the Markdown guides: every inline code span is written as <tt> with
# the characters that Doxygen would read as its own markup escaped (a backslash, a quote mark or
# an apostrophe inside a code span otherwise starts a command or a quotation and swallows the
# rest of the paragraph). Fenced code blocks pass unchanged.
use strict;
use warnings;

my %escape = ('&' => '&amp;', '<' => '&lt;', '>' => '&gt;', '"' => '&quot;', "'" => '&apos;',
              '\\' => '\\\\', '%' => '\\%', '@' => '\\@', '#' => '\\#', '*' => '\\*',
              '_' => '\\_', '$' => '\\$');
my $fenced = 0;
while (my $line = <>) {
    if ($line =~ /^\s*```/) {
        $fenced = !$fenced;
    } elsif (!$fenced) {
        $line =~ s{`([^`\n]+)`}{
            my $code = $1;
            $code =~ s/([&<>"'\\%@#*_\$])/$escape{$1}/g;
            "<tt>$code</tt>";
        }ge;
    }
    print $line;
}
