#!/usr/bin/perl
# Runs feedbib --cite on every citation fixture and reads its output back
# with a real BibTeX parser (Text::BibTeX): each fixture gives exactly the
# entries listed here, in order, with their keys, types, authors' family
# names (particles included) and fields as BibTeX reads them.
# Usage: check_cite_fixtures.pl FEEDBIB FIXTURE_DIR
use strict;
use warnings;
use File::Temp qw(tempfile);
use Text::BibTeX;

my ($feedbib, $fixtures) = @ARGV;
my $failures = 0;
my $checks = 0;

sub check {
    my ($ok, $what) = @_;
    $checks++;
    unless ($ok) { $failures++; print "not ok: $what\n"; }
}

# fixture => [ key, type, family names, { field => value } ]...; a field
# not named must be absent among journal, year, month, volume, number,
# pages, doi and publisher (which an article never has).
my %expected = (
    'acs_rss2.xml' => [
        ['fischer2021layered', 'article', 'Fischer; Mehta; Rossi',
         {journal => 'Journal of the American Chemical Society', year => 2021, month => 'March', doi => '10.1021/jacs.1c00701'}],
        ['chen2021ring', 'article', 'Chen; Okoro',
         {journal => 'Journal of the American Chemical Society', year => 2021, month => 'March', doi => '10.1021/jacs.1c00702'}],
    ],
    # arXiv's API: names whose UTF-8 was read as Latin-1, read as written.
    'arxiv_atom_latin1_names.xml' => [
        ['martinez2024invented', 'misc', "Mart{\\'i}nez; Pe{\\~n}a; Berg",
         {year => 2024, month => 'May', eprint => '2405.99901', archiveprefix => 'arXiv', primaryclass => 'cs.SE',
          author => "Mart{\\'i}nez, In{\\'e}s and Pe{\\~n}a, Tom{\\'a}s Ra{\\'u}l and Berg, Mario"}],
    ],
    'arxiv_atom.xml' => [
        ['moreau2024bounds', 'misc', 'Moreau; Sato',
         {year => 2024, month => 'January', eprint => '2401.01234', archiveprefix => 'arXiv', primaryclass => 'math.CO',
          title => 'Bounds on $\alpha$-colourings of sparse graphs'}],
        ['jimenez2023counting', 'misc', "Jim{\\'e}nez",
         {year => 2023, month => 'December', doi => '10.5555/jic.2024.0012', eprint => '2312.09876',
          note => 'J. Invented Comb. 12 (2024) 1-20'}],
    ],
    'atypon_rss1_prism12.xml' => [
        ['lopez2018tidal', 'article', 'Lopez; Dahl; Raman',
         {journal => 'Journal of Coastal Ecology', year => 2018, month => 'December', volume => 12, pages => '201--219',
          doi => '10.1080/21664250.2018.1550011', url => 'https://journals.example.org/doi/abs/10.1080/21664250.2018.1550011'}],
        ['okafor2018salt', 'article', 'Okafor',
         {journal => 'Journal of Coastal Ecology', year => 2018, month => 'December', doi => '10.1080/21664250.2018.1550012'}],
    ],
    'characters_arxiv_atom.xml' => [
        ['lima2024jumps', 'misc', "Lima; Garc{\\'i}a; M{\\\"u}ller",
         {year => 2024, month => 'February', eprint => '2402.03456', archiveprefix => 'arXiv', primaryclass => 'math.FA',
          author => "Lima, Andr{\\'e} and Garc{\\'i}a, Jos{\\'e} and M{\\\"u}ller, Ren{\\'e}e",
          title => 'Jumps of \$f = \textbackslash{}left\textbackslash{}\textbraceleft{} x \textbackslash{}right.\$ on invented intervals'}],
        ['dubois2024sharp', 'misc', 'Dubois',
         {year => 2024, month => 'February', eprint => '2402.03457', archiveprefix => 'arXiv', primaryclass => 'math.FA',
          title => 'Sharp ${\alpha}^2$ bounds for invented kernels'}],
    ],
    'characters_rss2.xml' => [
        ['nowak2022efficient', 'article', 'Nowak; Petrova; H{\"a}kkinen; Truong',
         {journal => 'Invented Materials Letters', year => 2022, month => 'June', doi => '10.5555/iml.2022.0301',
          title => q(Efficient fluorescence of 3{$'$},5{$''$}-substituted dyes at {10\,K}),
          abstract => q(The dye's photoluminescence (PL) rose tenfold in H\textsubscript{2}O and near \textsuperscript{57}Fe, at 5\,mm and 10 K; a 2{$'''$} arc.)}],
        ['kahananui2022hawaiis', 'article', 'Kahananui',
         {journal => 'Invented Materials Letters', year => 2022, month => 'June', doi => '10.5555/iml.2022.0302',
          title => q(Hawai'i's invented basalt : a second look), abstract => 'Lava fields near Kona and Hilo, with fine \% counts.'}],
    ],
    'leading_newline.xml' => [
        ['walsh2021canal', 'article', 'Walsh',
         {journal => 'Invented Journal of Transport History', year => 2021, month => 'March', pages => 77,
          doi => '10.1080/00000000.2021.1900001', issn => '0000-0027'}],
        ['byrne2021tram', 'article', 'Byrne',
         {journal => 'Invented Journal of Transport History', year => 2021, month => 'March',
          doi => '10.1080/00000000.2021.1900002'}],
    ],
    'names_rss2.xml' => [
        ['defreitas2023droplets', 'article', 'De Freitas; Le Gac; Di Lillo; El Gendy',
         {journal => 'Invented Letters in Soft Matter', year => 2023, month => 'May', doi => '10.5555/isml.2023.0101'}],
        ['zhang2023foams', 'article', 'Zhang; Tran; da Veiga',
         {journal => 'Invented Letters in Soft Matter', year => 2023, month => 'May', doi => '10.5555/isml.2023.0102',
          author => "Zhang, Di and Tran, Loc Van and da Veiga, J{\\'u}nior, Valdir Flor{\\^e}ncio"}],
        ['jambonpuillet2023wrinkles', 'article', 'Jambon-Puillet; Li; Kenry; Example; Costa',
         {journal => 'Invented Letters in Soft Matter', year => 2023, month => 'May', doi => '10.5555/isml.2023.0103'}],
        ['theexamplejournal2023year', 'article', '{The Example Journal Staff}',
         {journal => 'Invented Letters in Soft Matter', year => 2023, month => 'May', doi => '10.5555/isml.2023.0104'}],
        ['zhang2023gels', 'article', 'Zhang; Jiang; Smith',
         {journal => 'Invented Letters in Soft Matter', year => 2023, month => 'May', doi => '10.5555/isml.2023.0105',
          author => 'Zhang, A. and Jiang, X. and Smith, J. A. B.'}],
        ['alhashimi2023electrochemiluminesc', 'article', 'Al Hashimi',
         {journal => 'Invented Letters in Soft Matter', year => 2023, month => 'May', doi => '10.5555/isml.2023.0106'}],
    ],
    # Title Case titles have only the words that sentence case keeps braced:
    # acronyms, formulas, and the proper nouns the abstract capitalises.
    'mdpi_rss1.xml' => [
        ['duarte2021intermolecular', 'article', 'Duarte; Carvalho',
         {journal => 'Example Molecules', year => 2021, month => 'March', volume => 26, number => 5, pages => 1501,
          doi => '10.9999/exmolecules26051501',
          title => 'Intermolecular Crossed [2 + 2] Cycloaddition Promoted by {Brazilian} {MoS2} Clays'}],
        ['holt2021neuropeptide', 'article', 'Holt',
         {journal => 'Example Molecules', year => 2021, month => 'March', volume => 26, number => 5, pages => 1502,
          doi => '10.9999/exmolecules26051502',
          title => 'Neuropeptide Signalling Shortens Sleep in {Drosophila} Larvae Fed with {Escherichia} coli'}],
        ['molefe2021sleep', 'article', 'Molefe; Nkosi',
         {journal => 'Example Molecules', year => 2021, month => 'March', volume => 26, number => 5, pages => 1503,
          doi => '10.9999/exmolecules26051503',
          title => 'Sleep of {Drosophila} larvae in the field stations of {Botswana}'}],
        ['park2021rem', 'article', 'Park',
         {journal => 'Example Molecules', year => 2021, month => 'March', volume => 26, number => 5, pages => 1504,
          doi => '10.9999/exmolecules26051504', title => '{REM} Sleep and {mRNA} Levels in Aged Mice'}],
    ],
    'nature_rss1_prism2.xml' => [
        ['pereira2021macrocycle', 'article', 'Pereira; Nowak; van Bergen',
         {journal => 'Nature Chemistry', year => 2021, month => 'March', doi => '10.1038/s41557-021-00611-2',
          url => 'https://www.nature.com/articles/s41557-021-00611-2'}],
        ['defreitas2021catalysis', 'article', 'De Freitas',
         {journal => 'Nature Chemistry', year => 2021, month => 'March', doi => '10.1038/s41557-021-00637-6',
          title => 'Catalysis in \textit{confined} water'}],
        ['tanaka2021lightdriven', 'article', 'Tanaka; Grant',
         {journal => 'Nature Chemistry', year => 2021, month => 'April', volume => 13, number => 4, pages => '301--309',
          doi => '10.1038/s41557-021-00650-9'}],
    ],
    'plos_atom.xml' => [
        ['mwangi2021nighttime', 'article', 'Mwangi; Ortiz',
         {journal => 'PLOS ONE', year => 2021, month => 'March', doi => '10.1371/journal.pone.0247001', keywords => 'Bats, Foraging'}],
        ['eze2021rainfall', 'article', 'Eze',
         {journal => 'PLOS ONE', year => 2021, month => 'March', doi => '10.1371/journal.pone.0247002',
          url => 'https://journals.plos.org/plosone/article?id=10.1371/journal.pone.0247002'}],
    ],
    'permalinks_rss2.xml' => [
        ['moreno2021invented', 'article', 'Moreno',
         {journal => 'Invented Review of Urban Studies', year => 2021, month => 'March', doi => '10.1177/00420980211000001',
          url => 'https://journals.example.com/doi/abs/10.1177/00420980211000001'}],
        ['berg2021night', 'article', 'Berg',
         {journal => 'Invented Review of Urban Studies', year => 2021, month => 'March', doi => '10.1177/00420980211000002',
          url => 'https://www.journals.example.com/doi/full/10.1177/00420980211000002?section=urban'}],
    ],
    'pubmed_rss2.xml' => [
        ['smith2024sleep', 'article', 'Smith; Doe',
         {journal => 'Sleep', year => 2024, month => 'March', pages => 'zsae001', doi => '10.1093/sleep/zsae001',
          pmid => '38400001',
          url => 'https://pubmed.ncbi.nlm.nih.gov/38400001/'}],
        ['nguyen2024memory', 'article', 'Nguyen', {journal => 'J Sleep Res', year => 2024, month => 'March', pmid => '38400002'}],
    ],
    'sciencedirect_rss2.xml' => [
        ['lin2021coppercatalysed', 'article', 'Lin; Berg; Kumar',
         {journal => 'Tetrahedron Letters', year => 2021, month => 'March', volume => 67,
          url => 'https://www.sciencedirect.com/science/article/pii/S0040403921000011'}],
        ['anon2021onepot', 'article', '',
         {journal => 'Tetrahedron Letters', year => 2021, month => 'February', volume => 66, number => 3, pages => '101--110'}],
    ],
    # ScienceDirect's glyph images in titles: the bonds they draw; straight
    # double quotes as TeX's.
    'sciencedirect_rss2_glyphs.xml' => [
        ['vo2021direct', 'article', 'Vo; Brandt',
         {journal => 'Invented Letters', year => 2021, month => 'March', volume => 67,
          url => 'https://www.sciencedirect.com/science/article/pii/S0040403921000901',
          title => 'Direct bromination of the {C3--H} bond in invented quinolines'}],
        ['haddad2021invented', 'article', 'Haddad',
         {journal => 'Invented Letters', year => 2021, month => 'March', volume => 67,
          url => 'https://www.sciencedirect.com/science/article/pii/S0040403921000902',
          title => "Invented {C--H} and {C=O} couplings in \\textit{``green''} water"}],
    ],
    'springer_rss2.xml' => [
        ['park2021invented', 'article', 'Park; Lee',
         {journal => 'Archives of Invented Pharmacy', year => 2021, month => 'March', doi => '10.1007/s12272-021-01301-4',
          title => 'An invented inhibitor of kinase {X}'}],
        ['anon2021editorial', 'article', '',
         {journal => 'Archives of Invented Pharmacy', year => 2021, month => 'March', doi => '10.1007/s12272-021-01302-3'}],
    ],
    # The journal from the channel's title; the editorial board gives no
    # entry, the correction one; the publisher's code is its name.
    'tandf_rss1.xml' => [
        ['solberg2024harbour', 'article', 'Solberg; Quint',
         {journal => 'Journal of Example Studies', year => 2024, month => 'February', doi => '10.1080/00000001.2024.2300002'}],
        ['anon2024correction', 'article', '',
         {journal => 'Journal of Example Studies', year => 2024, month => 'February', doi => '10.1080/00000001.2024.2300003'}],
    ],
    # T&F: a Cyrillic initial or first letter and a Greek letter typed in
    # Latin-script names; signs without a form in LaTeX's fonts.
    'tandf_rss1_typing_slips.xml' => [
        ['ergashev2020invented', 'article', 'Ergashev; Mirzaeva; Azimov',
         {journal => 'Invented Product Research', year => 2020, month => 'August', pages => '1--7',
          doi => '10.5555/14786419.2020.0000101', author => 'Ergashev, Kh. M. and Mirzaeva, R. F. and Azimov, N. D.'}],
        ['benali2020hemisynthesis', 'article', 'Benali; Haddad',
         {journal => 'Invented Product Research', year => 2020, month => 'September', pages => '1--6',
          doi => '10.5555/14786419.2020.0000102', author => 'Benali, Samir and Haddad, Le{\\"i}la',
          title => 'Hemisynthesis of invented esters {\\textbullet} a scan {\\textdaggerdbl} study'}],
    ],
    'wiley_rss1.xml' => [
        ['lindqvist2024invented', 'article', 'Lindqvist; Haddad',
         {journal => 'Journal of Examples', year => 2024, month => 'March', doi => '10.1002/jex.1002'}],
        ['anon2024erratum', 'article', '',
         {journal => 'Journal of Examples', year => 2024, month => 'March', doi => '10.1002/jex.1003'}],
    ],
    'rsc_rss2.xml' => [
        ['anon2024blue', 'article', '', {journal => 'Example Commun.', year => 2024, month => 'March'}],
        ['anon2024retraction', 'article', '', {journal => 'Example Commun.', year => 2024, month => 'March'}],
    ],
    # The first item is the journal's name, not an entry.
    'springer_journal_first_rss2.xml' => [
        ['virtanen2024earthworms', 'article', 'Virtanen; Boateng',
         {journal => 'Invented Reviews in Soil Science', year => 2024, month => 'March', doi => '10.1007/s40000-024-00101-1'}],
        ['marchetti2024clay', 'article', 'Marchetti',
         {journal => 'Invented Reviews in Soil Science', year => 2024, month => 'March', doi => '10.1007/s40000-024-00102-0'}],
    ],
    # The channel's issue for the items within its pages; HighWire's
    # section labels and Greek words.
    'highwire_rss1_issue.xml' => [
        ['rossi2024invented', 'article', 'Rossi; Bianchi',
         {journal => 'Invented Transactions of Natural Philosophy', year => 2024, month => 'April', volume => 121, number => 14,
          pages => '1201--1210', doi => '10.9999/itnp.2024.0040',
          title => 'Invented grain stores of the {Bronze} {Age} in {Sicily}'}],
        ['okoye2024invented', 'article', 'Okoye; Park',
         {journal => 'Invented Transactions of Natural Philosophy', year => 2024, month => 'April', volume => 121, number => 14,
          pages => '1211--1219', doi => '10.9999/itnp.2024.0041',
          title => 'An invented {TGF-{$\beta$}} switch and a {{$\Gamma$}-shaped} loop in yeast'}],
        ['haugen2024invented', 'article', 'Haugen',
         {journal => 'Invented Transactions of Natural Philosophy', year => 2024, month => 'March', doi => '10.9999/itnp.2024.0042',
          title => 'Invented ice cores hold \textsuperscript{10}{Be} from old storms'}],
    ],
    # Tags in a text title.
    'text_title_atom.xml' => [
        ['esposito2024strain', 'article', 'Esposito',
         {journal => 'Invented Letters on Materials', year => 2024, month => 'March',
          title => 'Strain in \textit{in situ} grown {MoS}\textsubscript{2} films'}],
        ['weber2024when', 'article', 'Weber',
         {journal => 'Invented Letters on Materials', year => 2024, month => 'March',
          title => 'When a \textless{}b\textgreater{} tag stands alone and 3 \textless{} 4'}],
    ],
    'unusual_prefixes.xml' => [
        ['garcia2021seasonal', 'article', "Garc{\\'i}a; Schubert; Morley",
         {journal => 'Proceedings of an Invented Academy', year => 2021, month => 'March', volume => 118, number => 10,
          pages => 'e2021001118--e2021001125', doi => '10.1073/pnas.2021001118'}],
        ['mori2021invented', 'article', 'Mori; Nilsson; Berg',
         {journal => 'Proceedings of an Invented Academy', year => 2021, month => 'March',
          title => 'Invented -- and slow -- glass transitions'}],
    ],
);

sub entries {
    my ($feed) = @_;
    my ($fh, $path) = tempfile(UNLINK => 1, SUFFIX => '.bib');
    open(my $run, '-|', $feedbib, '--cite', $feed) or die "cannot run $feedbib: $!";
    local $/;
    my $output = <$run>;
    close($run);
    check($? == 0, "feedbib --cite $feed exits with status 0");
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

for my $fixture (sort keys %expected) {
    my @want = @{$expected{$fixture}};
    my @got = entries("$fixtures/$fixture");
    check(@got == @want, "$fixture: " . scalar(@want) . " entries (found " . scalar(@got) . ")");
    for my $i (0 .. $#want) {
        my $e = $got[$i] or next;
        my ($key, $type, $families, $fields) = @{$want[$i]};
        check($e->parse_ok, "$fixture entry $i parses");
        check($e->key eq $key, "$fixture entry $i key: " . $e->key);
        check($e->type eq $type, "$fixture $key type: " . $e->type);
        my @names = $e->exists('author') ? $e->names('author') : ();
        my $found = join('; ', map { join(' ', grep { defined } $_->part('von'), $_->part('last')) } @names);
        check($found eq $families, "$fixture $key families: '$found'");
        for my $field (qw(journal year month volume number pages doi publisher)) {
            next if exists $fields->{$field};
            check(!$e->exists($field), "$fixture $key has no $field");
        }
        for my $field (sort keys %$fields) {
            my $value = $e->get($field) // '(none)';
            check($value eq $fields->{$field}, "$fixture $key $field: '$value'");
        }
    }
}

# The morning run: every fixture's entries written once, then the same
# feeds again with that output as --known, which adds nothing.
{
    my @feeds = map { "$fixtures/$_" } sort keys %expected;
    my ($fh, $refs) = tempfile(UNLINK => 1, SUFFIX => '.bib');
    open(my $first, '-|', $feedbib, '--cite', @feeds) or die "cannot run $feedbib: $!";
    local $/;
    my $written = <$first>;
    close($first);
    print $fh $written;
    close($fh);
    my $total = 0;
    $total += @{$expected{$_}} for keys %expected;
    my $count = () = $written =~ /^@/mg;
    check($count == $total, "all fixtures at once give $total entries (found $count)");
    open(my $again, '-|', $feedbib, '--cite', '--known', $refs, @feeds) or die "cannot run $feedbib: $!";
    my $added = <$again>;
    close($again);
    check($? == 0, "the second run exits with status 0");
    check(defined $added && $added eq '', "the second run adds nothing: " . ($added // ''));
}

print(($checks - $failures) . " passed, $failures failed\n");
exit($failures == 0 ? 0 : 1);
