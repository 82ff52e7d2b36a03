#!/usr/bin/perl
# Reads feedbib's output for the bundled example with a real BibTeX parser
# (Text::BibTeX) and checks the entries and fields it finds.
# Usage: check_example.pl FEEDBIB EXAMPLE_FEED
use strict;
use warnings;
use File::Temp qw(tempfile);
use Text::BibTeX;

my ($feedbib, $feed) = @ARGV;
my $failures = 0;
my $checks = 0;

sub check {
    my ($ok, $what) = @_;
    $checks++;
    unless ($ok) { $failures++; print "not ok: $what\n"; }
}

sub entries {
    my @arguments = @_;
    my ($fh, $path) = tempfile(UNLINK => 1, SUFFIX => '.bib');
    open(my $run, '-|', $feedbib, @arguments) or die "cannot run $feedbib: $!";
    local $/;
    my $output = <$run>;
    close($run);
    check($? == 0, "feedbib @arguments exits with status 0");
    print $fh $output;
    close($fh);
    my $bib = Text::BibTeX::File->new($path) or die "cannot read $path";
    my @found;
    while (my $entry = Text::BibTeX::Entry->new($bib)) {
        last unless $entry->parse_ok || $entry->type;
        push @found, $entry;
    }
    return @found;
}

my @titles = (
    'Slow-wave sleep spindles predict overnight gains in motor sequence learning.',
    'Targeted memory reactivation during REM sleep: a randomised controlled trial.',
    'Hippocampal replay and the consolidation of spatial memory in older adults.',
    'Napping and declarative memory in adolescents: a meta-analysis.',
);

my @plain = entries($feed);
check(@plain == 4, "four entries (found " . scalar(@plain) . ")");
for my $i (0 .. $#plain) {
    my $e = $plain[$i];
    check($e->parse_ok, "entry $i parses");
    check($e->type eq 'article', "entry $i is an article");
    check($e->key eq 'FixMe', "entry $i has the key FixMe");
    check(($e->get('title') // '') eq ($titles[$i] // ''), "entry $i title");
    check(($e->get('url') // '') =~ m{^https://pubmed\.example\.org/3000000\d/$}, "entry $i url");
    my $description = $e->get('description') // '';
    check($description ne '' && $description !~ /[<>]/ && $description !~ /&\w+;/,
          "entry $i description is plain text: $description");
    check(defined $e->get('pubDate') || defined $e->get('pubdate'), "entry $i has its date");
}
check(($plain[1]->get('author') // '') eq 'Smith JA, Doe B', 'authors unchanged outside PubMed mode');

my @pubmed = entries('--pubmed', $feed);
check(@pubmed == 4, 'four entries in PubMed mode');
my @expected = (
    [qw(Okafor Lindqvist Marchetti)],
    [qw(Smith Doe)],
    ['Müller-Schmidt', 'Núñez', 'Ødegaard'],
    [qw(Chen)],
);
for my $i (0 .. $#pubmed) {
    my @names = $pubmed[$i]->names('author');
    my @last = map { join(' ', $_->part('last')) } @names;
    check("@last" eq "@{$expected[$i]}", "entry $i surnames: @last");
    for my $name (@names) {
        my @first = $name->part('first');
        check(@first > 0 && !grep({ !/^\S\.$/ } @first), "entry $i initials of @last: @first");
    }
}

print(($checks - $failures) . " passed, $failures failed\n");
exit($failures == 0 ? 0 : 1);
