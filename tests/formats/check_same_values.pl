#!/usr/bin/perl
# Writes every citation fixture in the four formats and reads each back as
# its own readers do, then checks that every item gives the same values in
# all four: authors, title, journal, date, volume, number, pages, DOI and
# URL. BibTeX and biblatex are read by pandoc (-f bibtex, -f biblatex, -t
# csljson), which turns their LaTeX back into Unicode; CSL JSON is read as
# JSON; RIS line by line. CSL JSON and RIS must agree exactly. The TeX
# formats are held to what LaTeX can say and pandoc reads back: markup
# (CSL's tags) is not a value; a BibTeX date has no day, so its year and
# month are compared; names, titles and journals are compared without
# letter case (pandoc changes the case of titles it reads) and accents (a
# letter pdflatex's fonts lack is written in ASCII), with primes and
# modifier apostrophes as apostrophes, TeX's quotes as straight ones and
# TeX's Greek letters as letters, and without the signs beyond ASCII (a
# sign LaTeX's fonts lack is written as the nearest they have, or left
# out);
# a title with TeX math is compared outside its math, which the TeX
# formats write as LaTeX and the others as the feed gave it.
# Usage: check_same_values.pl FEEDBIB FIXTURE_DIR
use strict;
use warnings;
use utf8;
use Encode qw(decode);
use File::Temp qw(tempdir);
use JSON::PP;
use Unicode::Normalize qw(NFD);

binmode(STDOUT, ':encoding(UTF-8)');
my ($feedbib, $fixtures) = @ARGV;
die "usage: $0 FEEDBIB FIXTURE_DIR\n" unless defined $fixtures;
my $scratch = tempdir(CLEANUP => 1);
my @fields = qw(authors title journal date volume number pages doi url);
my ($failures, $checks, $items) = (0, 0, 0);

sub run {
    my (@command) = @_;
    open(my $out, '-|', @command) or die "cannot run $command[0]: $!";
    local $/;
    my $text = <$out> // '';
    close($out);
    die "@command exited with status " . ($? >> 8) . "\n" if $? != 0;
    return decode('UTF-8', $text);
}

sub written {
    my ($feed, $format, $file) = @_;
    my $text = run($feedbib, '--cite', '--format', $format, $feed);
    open(my $fh, '>:encoding(UTF-8)', $file) or die "cannot write $file: $!";
    print $fh $text;
    close($fh);
    return $text;
}

sub plain {
    my ($text) = @_;
    $text //= '';
    # CSL's inline tags, where they pair: a lone "<b>" is text.
    1 while $text =~ s{<(i|b|sub|sup)>(.*?)</\1>}{$2}s || $text =~ s{<span class="nocase">(.*?)</span>}{$1}s;
    return $text;
}

sub dashes {
    my ($text) = @_;
    $text //= '';
    $text =~ s/[\x{2013}\x{2014}]/-/g;
    return $text;
}

# One CSL item's values.
sub cslValues {
    my ($item) = @_;
    my @authors;
    for my $name (@{$item->{author} // []}) {
        if (defined $name->{literal}) { push @authors, $name->{literal}; next; }
        my $family = join(' ', grep { defined && length }
                          $name->{'dropping-particle'}, $name->{'non-dropping-particle'}, $name->{family});
        push @authors, join(', ', grep { defined && length } $family, $name->{suffix}, $name->{given});
    }
    my @parts = @{($item->{issued} // {})->{'date-parts'}[0] // []};
    return {
        authors => join('; ', @authors),
        title => plain($item->{title}),
        journal => plain($item->{'container-title'}),
        date => join('-', map { sprintf('%02d', $_) } @parts),
        volume => $item->{volume} // '',
        number => $item->{issue} // '',
        pages => dashes($item->{page}),
        doi => $item->{DOI} // '',
        url => $item->{URL} // '',
    };
}

sub risValues {
    my ($text) = @_;
    my @records;
    my $record;
    for my $line (split /\r?\n/, $text) {
        next unless $line =~ /^([A-Z][A-Z0-9])  - ?(.*)$/;
        my ($tag, $value) = ($1, $2);
        if ($tag eq 'TY') { $record = {AU => []}; next; }
        if ($tag eq 'ER') { push @records, $record; next; }
        if ($tag eq 'AU') {
            # "Family, Given, Suffix", held as CSL's names are: "Family, Suffix, Given".
            my @parts = split /, /, $value;
            @parts = ($parts[0], $parts[2], $parts[1]) if @parts == 3;
            push @{$record->{AU}}, join(', ', @parts);
            next;
        }
        $record->{$tag} = $value;
    }
    return map {
        my $r = $_;
        my $date = $r->{DA} // '';
        $date =~ s{/+$}{};
        $date =~ s{/}{-}g;
        {
            authors => join('; ', @{$r->{AU}}),
            title => $r->{TI} // '',
            journal => $r->{T2} // '',
            date => $date,
            volume => $r->{VL} // '',
            number => $r->{IS} // '',
            pages => join('-', grep { defined && length } $r->{SP}, $r->{EP}),
            doi => $r->{DO} // '',
            url => $r->{UR} // '',
        }
    } @records;
}

sub check {
    my ($ok, $what) = @_;
    $checks++;
    unless ($ok) { $failures++; print "not ok: $what\n"; }
}

my %greek = (
    alpha => 'α', beta => 'β', gamma => 'γ', delta => 'δ', epsilon => 'ε', varepsilon => 'ε', zeta => 'ζ',
    eta => 'η', theta => 'θ', iota => 'ι', kappa => 'κ', lambda => 'λ', mu => 'μ', nu => 'ν', xi => 'ξ',
    pi => 'π', rho => 'ρ', sigma => 'σ', tau => 'τ', upsilon => 'υ', phi => 'φ', varphi => 'φ', chi => 'χ',
    psi => 'ψ', omega => 'ω', Gamma => 'Γ', Delta => 'Δ', Theta => 'Θ', Lambda => 'Λ', Xi => 'Ξ', Pi => 'Π',
    Sigma => 'Σ', Upsilon => 'Υ', Phi => 'Φ', Psi => 'Ψ', Omega => 'Ω',
);

# A value as the TeX formats are held to it.
sub folded {
    my ($text) = @_;
    $text =~ s/\\([A-Za-z]+)/exists $greek{$1} ? $greek{$1} : "\\$1"/ge;
    $text =~ s/[{}]//g;
    $text =~ s/[\x{2034}\x{2037}]/'''/g;
    $text =~ s/[\x{2033}\x{2036}]/''/g;
    $text =~ s/[\x{2032}\x{2035}\x{02BB}\x{02BC}\x{2018}\x{2019}]/'/g;
    $text =~ s/[\x{201C}\x{201D}]/"/g;
    $text =~ s/[^\x00-\x7F](?<=[\p{S}\p{Po}])//g;
    $text = NFD($text);
    $text =~ s/\p{Mn}//g;
    $text =~ s/\s+/ /g;    # LaTeX's ~ and \, are no-break spaces
    return lc $text;
}

sub sameTitle {
    my ($reference, $other) = @_;
    return $reference eq $other unless $reference =~ /\$/;
    # Outside the math: what stands before its first $ and after its last.
    my ($before) = $reference =~ /^([^\$]*)/;
    my ($after) = $reference =~ /([^\$]*)$/;
    return substr($other, 0, length $before) eq $before && substr($other, -length($after)) eq $after;
}

my $json = JSON::PP->new->utf8(0);
for my $feed (sort glob("$fixtures/*.xml")) {
    (my $name = $feed) =~ s{.*/}{};
    my %values;
    written($feed, 'bibtex', "$scratch/$name.bibtex");
    written($feed, 'biblatex', "$scratch/$name.bib");
    $values{'csl-json'} = [map { cslValues($_) } @{$json->decode(written($feed, 'csl-json', "$scratch/$name.json"))}];
    $values{ris} = [risValues(written($feed, 'ris', "$scratch/$name.ris"))];
    $values{bibtex} = [map { cslValues($_) } @{$json->decode(run('pandoc', '-f', 'bibtex', '-t', 'csljson', "$scratch/$name.bibtex"))}];
    $values{biblatex} = [map { cslValues($_) } @{$json->decode(run('pandoc', '-f', 'biblatex', '-t', 'csljson', "$scratch/$name.bib"))}];
    my $count = @{$values{'csl-json'}};
    check($count > 0, "$name gives items");
    for my $format (qw(bibtex biblatex ris)) {
        check(@{$values{$format}} == $count, "$name: $format gives $count items, not " . scalar(@{$values{$format}}));
    }
    for my $i (0 .. $count - 1) {
        $items++;
        my $reference = $values{'csl-json'}[$i];
        for my $format (qw(bibtex biblatex ris)) {
            my $other = $values{$format}[$i] or next;
            my $tex = $format ne 'ris';
            for my $field (@fields) {
                my ($want, $got) = ($reference->{$field}, $other->{$field});
                # BibTeX has no day: its year and month are compared.
                $want =~ s/^(\d{4}-\d\d)-\d\d$/$1/ if $field eq 'date' && $format eq 'bibtex';
                my $textual = $field eq 'title' || $field eq 'authors' || $field eq 'journal';
                my ($a, $b) = $tex && $textual ? (folded($want), folded($got)) : ($want, $got);
                my $same = $field eq 'title' ? sameTitle($a, $b) : $a eq $b;
                check($same, "$name item $i $field: csl-json '$want', $format '$got'");
            }
        }
    }
}
print(($checks - $failures) . " of $checks checks passed on $items items, $failures failed\n");
exit($failures == 0 ? 0 : 1);
